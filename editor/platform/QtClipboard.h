#pragma once

#include "Clipboard.h"

#include <QPointer>

// The application's clipboard (not the X11 primary selection).
class QtClipboard : public Clipboard
{
public:
    const QMimeData *GetData() const override;
    void SetData(std::unique_ptr<QMimeData> data) override;

private:
    // The data last set here, while the clipboard keeps it.
    QPointer<QMimeData> m_set;
    // Another program's plain text, fetched once for a paste.
    mutable std::unique_ptr<QMimeData> m_fetched;
};
