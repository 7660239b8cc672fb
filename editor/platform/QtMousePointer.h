#pragma once

#include "MousePointer.h"

// The hourglass as the application's override cursor. Like the pointer it
// stands for, it is a state, not a stack: switching it on twice needs one
// switch off, and switching it off when it is off leaves any other override
// cursor alone.
class QtMousePointer : public MousePointer
{
public:
    QtMousePointer() = default;
    ~QtMousePointer() override;
    QtMousePointer(const QtMousePointer &) = delete;
    QtMousePointer &operator=(const QtMousePointer &) = delete;

    void SetHourglass(bool on) override;

private:
    bool m_hourglass = false;
};
