#pragma once

#include <QString>

// The main window's title, where the document's path is held.
class WindowCaption
{
public:
    virtual ~WindowCaption() = default;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString &caption) = 0;
};
