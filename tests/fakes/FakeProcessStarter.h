#pragma once

#include "platform/PlatformError.h"
#include "platform/ProcessStarter.h"

#include <QList>
#include <QString>

#include <optional>

// Records every start it is asked for and starts nothing; throws the scripted
// failure when there is one.
class FakeProcessStarter : public ProcessStarter
{
public:
    struct Call
    {
        QString path;
        int windowStyle;
    };

    void Start(const QString &path, int windowStyle) override
    {
        calls.append({path, windowStyle});
        if (failure)
            throw *failure;
    }

    QList<Call> calls;
    std::optional<PlatformError> failure;
};
