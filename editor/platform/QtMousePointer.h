#pragma once

#include "HeldInput.h"
#include "MousePointer.h"

#include <QPointer>
#include <QProgressDialog>

#include <functional>

// The hourglass as the application's override cursor. Like the pointer it
// stands for, it is a state, not a stack: switching it on twice needs one
// switch off, and switching it off when it is off leaves any other override
// cursor alone.
//
// While it shows, the user's input waits (HeldInput) and is carried out
// once it goes. Progress shows in a window with a bar, and a Cancel button
// where the work may be cancelled, once the wait has lasted half a second,
// or sooner where its pace so far promises half a second more; it goes with
// the hourglass. Meanwhile the windows repaint.
class QtMousePointer : public MousePointer
{
public:
    // Milliseconds on a clock that never goes back, by which the wait is
    // timed.
    using WaitClock = std::function<qint64()>;
    static qint64 SteadyMilliseconds();

    explicit QtMousePointer(WaitClock clock = SteadyMilliseconds);
    ~QtMousePointer() override;
    QtMousePointer(const QtMousePointer &) = delete;
    QtMousePointer &operator=(const QtMousePointer &) = delete;

    void SetHourglass(bool on) override;
    void OfferCancel() override;
    bool ShowProgress(qint64 done, qint64 total) override;

    // Runs `command` now, or once the work under way is done and the input
    // that waited for it carried out.
    void AfterWork(std::function<void()> command) { m_input.later(std::move(command)); }

private:
    void cancel();
    void showProgressWindow(int value);

    WaitClock m_clock;
    bool m_hourglass = false;
    bool m_cancellable = false;
    bool m_cancelled = false;
    HeldInput m_input{[this] { cancel(); }};
    qint64 m_waitStart = 0;
    qint64 m_lastEvents = 0;
    QPointer<QProgressDialog> m_progress;
};
