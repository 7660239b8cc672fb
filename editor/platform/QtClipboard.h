#pragma once

#include "Clipboard.h"

// The application's clipboard (not the X11 primary selection).
class QtClipboard : public Clipboard
{
public:
    QString GetText() const override;
    void SetText(const QString &text) override;
};
