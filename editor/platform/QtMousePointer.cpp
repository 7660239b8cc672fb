#include "QtMousePointer.h"

#include "MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressDialog>

#include <chrono>

namespace {

// How often the windows get to repaint, and the progress window to take a
// click on Cancel, during a long piece of work.
constexpr qint64 kEventIntervalMs = 40;

// A wait this long shows its progress.
constexpr qint64 kLongWaitMs = 500;
// Before this, the pace of the work says too little about the rest of it.
constexpr qint64 kPaceKnownAfterMs = 50;

// Whether a wait that has lasted `elapsed` with `done` of `total` done has
// lasted half a second, or at its pace so far has half a second still to go.
bool IsLongWait(qint64 elapsed, qint64 done, qint64 total)
{
    if (elapsed >= kLongWaitMs)
        return true;
    if (elapsed <= kPaceKnownAfterMs || done <= 0)
        return false;
    return elapsed * (total - done) >= kLongWaitMs * done;
}

} // namespace

qint64 QtMousePointer::SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QtMousePointer::QtMousePointer(WaitClock clock)
    : m_clock(std::move(clock))
{
}

QtMousePointer::~QtMousePointer()
{
    SetHourglass(false);
}

void QtMousePointer::SetHourglass(bool on)
{
    if (on == m_hourglass)
        return;
    m_hourglass = on;
    if (on) {
        m_cancellable = false;
        m_cancelled = false;
        m_waitStart = m_lastEvents = m_clock();
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_input.hold();
    } else {
        // Hidden now and deleted from the event loop: the window may be
        // switched off from inside one of its own calls.
        if (m_progress) {
            m_progress->hide();
            m_progress->deleteLater();
            m_progress.clear();
        }
        QGuiApplication::restoreOverrideCursor();
        m_input.release();
    }
}

void QtMousePointer::OfferCancel()
{
    if (!m_hourglass)
        return;
    m_cancellable = true;
    if (m_progress)
        m_progress->setCancelButtonText(QProgressDialog::tr("Cancel"));
}

void QtMousePointer::cancel()
{
    if (m_cancellable)
        m_cancelled = true;
}

bool QtMousePointer::ShowProgress(qint64 done, qint64 total)
{
    if (!m_hourglass)
        return true;
    if (m_cancelled)
        return false;
    const qint64 now = m_clock();
    if (total > 0) {
        const int value = int(qBound(qint64(0), done * 1000 / total, qint64(1000)));
        if (m_progress)
            m_progress->setValue(value);
        else if (IsLongWait(now - m_waitStart, done, total))
            showProgressWindow(value);
    }
    if (now - m_lastEvents >= kEventIntervalMs) {
        QCoreApplication::processEvents();
        m_lastEvents = m_clock();
    }
    return !m_cancelled;
}

void QtMousePointer::showProgressWindow(int value)
{
    // Over the window that waits, where there is one; a window closed
    // meanwhile takes the dialog with it. It is no modal window: modality
    // would drop the input to the other windows rather than let it wait.
    m_progress = new QProgressDialog(QApplication::activeWindow());
    m_progress->setWindowTitle(kApplicationTitle);
    if (!m_cancellable)
        m_progress->setCancelButton(nullptr);
    QObject::connect(m_progress, &QProgressDialog::canceled, m_progress, [this] { cancel(); });
    m_progress->setRange(0, 1000);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(value);
    m_input.setProgressWindow(m_progress);
    // At once: the wait was timed here, not by the dialog's own clock. The
    // work may end while the window shows itself, and take it away.
    m_progress->show();
}
