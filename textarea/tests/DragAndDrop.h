#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

// Drags `data` onto `target` at `point` and drops it there, as the events of
// a drag arrive: whether the target accepted every one of them.
inline bool DragAndDrop(QWidget *target, const QMimeData &data, QPoint point, Qt::KeyboardModifiers modifiers)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(point, actions, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}
