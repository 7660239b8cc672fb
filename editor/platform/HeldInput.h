#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QWidget;
class QWindow;

// The user's input while the editor is busy with a long piece of work, so
// that no command, key or close is carried out inside it. What is typed and
// the closing of a window wait, and are carried out once the work is done,
// in the order they came: each key goes to the widget that has the focus
// then, a window's shortcuts first, as a key typed ahead does. Clicks, the
// wheel and drops on the busy windows are refused, the hourglass over them
// showing why. Meanwhile only the progress window takes clicks (its Cancel
// button), and a message box the work shows takes its input.
//
// Escape, the keys that press a button at the progress window, closing it
// and closing any other window ask to cancel the work (`cancel`); the work
// decides whether it can be.
class HeldInput : public QObject
{
public:
    explicit HeldInput(std::function<void()> cancel);

    void hold();
    // Carries out what waited, one step at a time from the event loop.
    void release();
    bool holding() const { return m_holding; }
    // The window that shows the work's progress.
    void setProgressWindow(QWidget *progress) { m_progress = progress; }

    // Runs `step` now, or after the work, in turn with the input that
    // waited for it.
    void later(std::function<void()> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesInput(const QWindow *window) const;
    void carryOutNext();
    void scheduleNext();

    std::function<void()> m_cancel;
    std::deque<std::function<void()>> m_waiting;
    QPointer<QWidget> m_progress;
    bool m_holding = false;
};
