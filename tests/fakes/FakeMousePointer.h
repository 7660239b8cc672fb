#pragma once

#include "platform/MousePointer.h"

#include <QList>

#include <functional>
#include <utility>

// Records every switch of the hourglass, in order, and the progress shown;
// onProgress, when set, is called after each. Once `cancelled` is set (by
// onProgress, say), the work is told that the user cancelled it, if it
// offered a cancel.
class FakeMousePointer : public MousePointer
{
public:
    void SetHourglass(bool on) override
    {
        changes.append(on);
        hourglass = on;
        if (on)
            cancelOffered = false;
    }

    void OfferCancel() override { cancelOffered = true; }

    bool ShowProgress(qint64 done, qint64 total) override
    {
        progress.append({done, total});
        if (onProgress)
            onProgress();
        return !(cancelOffered && cancelled);
    }

    QList<bool> changes;
    QList<std::pair<qint64, qint64>> progress;
    std::function<void()> onProgress;
    bool hourglass = false;
    bool cancelOffered = false;
    bool cancelled = false;
};
