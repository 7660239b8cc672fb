#pragma once

#include <QString>

// The system clipboard, in its plain-text format only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // The clipboard's plain text, "" when it holds none.
    virtual QString GetText() const = 0;
    // Puts the text on the clipboard. Throws a PlatformError when the
    // clipboard did not take it, for instance while another program holds it.
    virtual void SetText(const QString &text) = 0;
};
