// The mouse in the text area: selecting with the left button.
#include "PlainTextArea.h"

#include <QMouseEvent>
#include <QScrollBar>

void PlainTextArea::mousePressEvent(QMouseEvent *event)
{
    commitComposition();
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    select(event->modifiers() & Qt::ShiftModifier ? m_anchor : position, position);
    m_dragging = true;
}

void PlainTextArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    select(m_anchor, positionAt(m_dragPoint));
    // Dragging past the edge scrolls on while the mouse stays there.
    if (viewport()->rect().contains(m_dragPoint))
        m_dragTimer.stop();
    else if (!m_dragTimer.isActive())
        m_dragTimer.start(50, this);
}

void PlainTextArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_dragTimer.stop();
    }
}

void PlainTextArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The word (or run of blanks or punctuation) under the mouse.
    const auto [from, to] = wordAt(positionAt(event->position().toPoint()));
    select(from, to);
}

// Dragging past the top or bottom edge scrolls on while the mouse stays there.
void PlainTextArea::scrollWhileDragging()
{
    QScrollBar *vertical = verticalScrollBar();
    if (m_dragPoint.y() < 0)
        vertical->setValue(vertical->value() - 1);
    else if (m_dragPoint.y() >= viewport()->height())
        vertical->setValue(vertical->value() + 1);
    select(m_anchor, positionAt(m_dragPoint));
}
