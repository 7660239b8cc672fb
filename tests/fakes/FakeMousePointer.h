#pragma once

#include "platform/MousePointer.h"

#include <QList>

// Records every switch of the hourglass, in order.
class FakeMousePointer : public MousePointer
{
public:
    void SetHourglass(bool on) override
    {
        changes.append(on);
        hourglass = on;
    }

    QList<bool> changes;
    bool hourglass = false;
};
