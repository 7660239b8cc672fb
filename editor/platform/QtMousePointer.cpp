#include "QtMousePointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressDialog>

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
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        delete m_progress;
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtMousePointer::ShowProgress(qint64 done, qint64 total)
{
    if (!m_hourglass || total <= 0)
        return;
    if (!m_progress) {
        // No Cancel: the wait ends by itself. The dialog decides from the
        // pace of the first steps whether the wait is long enough to show.
        // Over the window that waits, where there is one; a window closed
        // meanwhile takes the dialog with it.
        m_progress = new QProgressDialog(QApplication::activeWindow());
        m_progress->setCancelButton(nullptr);
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setMinimumDuration(500);
        m_progress->setRange(0, 1000);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setValue(0);
    }
    // Modal, the dialog takes the events it needs to show itself here.
    m_progress->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
}
