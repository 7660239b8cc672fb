#include "QtMousePointer.h"

#include <QCursor>
#include <QGuiApplication>

QtMousePointer::~QtMousePointer()
{
    SetHourglass(false);
}

void QtMousePointer::SetHourglass(bool on)
{
    if (on == m_hourglass)
        return;
    m_hourglass = on;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
