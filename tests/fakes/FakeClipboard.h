#pragma once

#include "platform/Clipboard.h"
#include "platform/PlatformError.h"

// The plain text of a clipboard as a string; while `held` it refuses every
// set, as a clipboard that another program keeps open does.
class FakeClipboard : public Clipboard
{
public:
    QString GetText() const override { return text; }
    void SetText(const QString &value) override
    {
        ++setCount;
        if (held)
            throw PlatformError{521, QStringLiteral("The clipboard is in use by another program.")};
        text = value;
    }

    QString text;
    bool held = false;
    int setCount = 0;
};
