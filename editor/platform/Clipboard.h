#pragma once

#include <QMimeData>

#include <memory>

// The system clipboard, in its plain-text format only. What it holds is Qt's
// data, whose text is produced when read: text the area hands out by
// reference is copied only when some program pastes it.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // What the clipboard holds, null when nothing; valid until the clipboard
    // changes. Its plain text is "" when it holds none.
    virtual const QMimeData *GetData() const = 0;
    // Puts the data on the clipboard, which owns it from then on. Throws a
    // PlatformError when the clipboard did not take it, for instance while
    // another program holds it.
    virtual void SetData(std::unique_ptr<QMimeData> data) = 0;
};
