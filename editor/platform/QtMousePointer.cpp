#include "QtMousePointer.h"

#include "MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressDialog>

namespace {

// How often the windows get to repaint, and the progress window to take a
// click on Cancel, during a long piece of work.
constexpr qint64 kEventIntervalMs = 40;

} // namespace

QtMousePointer::QtMousePointer() = default;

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
        m_sinceEvents.start();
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
    if (total > 0) {
        if (!m_progress) {
            // The dialog decides from the pace of the first steps whether
            // the wait is long enough to show. Over the window that waits,
            // where there is one; a window closed meanwhile takes the dialog
            // with it. It is no modal window: modality would drop the input
            // to the other windows rather than let it wait.
            m_progress = new QProgressDialog(QApplication::activeWindow());
            m_progress->setWindowTitle(kApplicationTitle);
            if (!m_cancellable)
                m_progress->setCancelButton(nullptr);
            QObject::connect(m_progress, &QProgressDialog::canceled, m_progress, [this] { cancel(); });
            m_progress->setMinimumDuration(500);
            m_progress->setRange(0, 1000);
            m_progress->setAutoClose(false);
            m_progress->setAutoReset(false);
            m_progress->setValue(0);
            m_input.setProgressWindow(m_progress);
        }
        m_progress->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    }
    if (m_sinceEvents.elapsed() >= kEventIntervalMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return !m_cancelled;
}
