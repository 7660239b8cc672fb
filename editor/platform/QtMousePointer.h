#pragma once

#include "MousePointer.h"

#include <QPointer>
#include <QProgressDialog>

// The hourglass as the application's override cursor. Like the pointer it
// stands for, it is a state, not a stack: switching it on twice needs one
// switch off, and switching it off when it is off leaves any other override
// cursor alone.
//
// Progress shows in a dialog with a bar, once the wait promises to last
// more than half a second; it blocks the editor's windows while it shows,
// and goes with the hourglass.
class QtMousePointer : public MousePointer
{
public:
    QtMousePointer() = default;
    ~QtMousePointer() override;
    QtMousePointer(const QtMousePointer &) = delete;
    QtMousePointer &operator=(const QtMousePointer &) = delete;

    void SetHourglass(bool on) override;
    void ShowProgress(qint64 done, qint64 total) override;

private:
    bool m_hourglass = false;
    QPointer<QProgressDialog> m_progress;
};
