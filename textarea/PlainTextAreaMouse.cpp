// The mouse in the text area: selecting by characters, words and lines,
// dragging and dropping text, the wheel, and the primary selection of
// systems that have one.
#include "PlainTextArea.h"

#include "TextAreaMimeData.h"
#include "TextWords.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <new>

void PlainTextArea::mousePressEvent(QMouseEvent *event)
{
    commitComposition();
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const qsizetype position = positionAt(point);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A third click soon after a double click, where it was, selects the line.
    const bool tripleClick = m_mouse.tripleClickPending
        && event->timestamp() - m_mouse.doubleClickTime < ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval())
        && (point - m_mouse.doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    m_mouse.tripleClickPending = false;
    if (tripleClick) {
        selectUnit(SelectionUnit::Line, lineStartOf(position), nextLineStartOf(position));
    } else if (!shift && selectionLength() > 0 && position >= selectionStart()
               && position <= selectionStart() + selectionLength()) {
        // The selection stays: this may be the start of dragging it away.
        m_mouse.pressedInSelection = true;
        m_mouse.pressPoint = point;
        return;
    } else {
        m_mouse.selectionUnit = SelectionUnit::Character;
        // Past the end of a row the caret shows at that end.
        selectInRow(shift ? m_anchor : position, position, rowAt(point));
        claimPrimarySelection();
    }
    m_mouse.dragging = true;
}

void PlainTextArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (m_mouse.pressedInSelection) {
        if ((point - m_mouse.pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_mouse.pressedInSelection = false;
            startDrag();
        }
        return;
    }
    if (!m_mouse.dragging)
        return;
    m_mouse.dragPoint = point;
    extendSelection(positionAt(m_mouse.dragPoint));
    // Dragging past the edge scrolls on while the mouse stays there.
    if (viewport()->rect().contains(m_mouse.dragPoint))
        m_dragTimer.stop();
    else if (!m_dragTimer.isActive())
        m_dragTimer.start(50, this);
}

void PlainTextArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        pastePrimarySelection(event->position().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        // A click inside the selection that dragged nothing places the caret.
        if (m_mouse.pressedInSelection) {
            const QPoint point = event->position().toPoint();
            const qsizetype position = positionAt(point);
            selectInRow(position, position, rowAt(point));
        }
        m_mouse.pressedInSelection = false;
        m_mouse.dragging = false;
        m_dragTimer.stop();
    }
}

void PlainTextArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_mouse.pressedInSelection = false;
    // The word (or run of blanks or punctuation) under the mouse.
    const auto [from, to] = TextWords::around(m_buffer, positionAt(event->position().toPoint()));
    selectUnit(SelectionUnit::Word, from, to);
    m_mouse.dragging = true;
    m_mouse.tripleClickPending = true;
    m_mouse.doubleClickTime = event->timestamp();
    m_mouse.doubleClickPoint = event->position().toPoint();
}

// Selects the word or line a click chose; a drag from there keeps it
// selected and goes on by the same unit.
void PlainTextArea::selectUnit(SelectionUnit unit, qsizetype from, qsizetype to)
{
    m_mouse.selectionUnit = unit;
    m_mouse.unitFrom = from;
    m_mouse.unitTo = to;
    select(from, to);
    claimPrimarySelection();
}

// The selection as the mouse drags it to `position`: by words it takes in a
// word once the mouse is past the word's first character, by lines the
// whole line under the mouse, each time with the unit first selected.
void PlainTextArea::extendSelection(qsizetype position)
{
    qsizetype from = position;
    qsizetype to = position;
    if (m_mouse.selectionUnit == SelectionUnit::Line) {
        from = lineStartOf(position);
        to = nextLineStartOf(position);
    } else if (m_mouse.selectionUnit == SelectionUnit::Word && position > lineStartOf(position)) {
        const auto word = TextWords::around(m_buffer, position - 1);
        if (word.second > position) {
            from = word.first;
            to = word.second;
        }
    }
    if (m_mouse.selectionUnit == SelectionUnit::Character)
        select(m_anchor, position);
    else if (from < m_mouse.unitFrom)
        select(m_mouse.unitTo, from);
    else
        select(m_mouse.unitFrom, qMax(to, m_mouse.unitTo));
    claimPrimarySelection();
}

// Selecting past the top or bottom edge scrolls on while the mouse stays
// there; so does dragging text onto the area's top or bottom row.
void PlainTextArea::scrollWhileDragging()
{
    const bool dropping = m_mouse.dropCaret >= 0;
    const int margin = dropping ? rowHeight() : 0;
    QScrollBar *vertical = verticalScrollBar();
    if (m_mouse.dragPoint.y() < margin)
        vertical->setValue(vertical->value() - 1);
    else if (m_mouse.dragPoint.y() >= viewport()->height() - margin)
        vertical->setValue(vertical->value() + 1);
    if (dropping)
        showDropCaret(positionAt(m_mouse.dragPoint));
    else
        extendSelection(positionAt(m_mouse.dragPoint));
}

// Shift turns the wheel sideways, as in other editors (rather than paging,
// which Shift asks of a scroll bar).
void PlainTextArea::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ShiftModifier) || event->angleDelta().x() != 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    QWheelEvent sideways(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                         event->buttons(), event->modifiers() & ~Qt::ShiftModifier, event->phase(),
                         event->inverted(), event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(horizontalScrollBar(), &sideways);
    event->setAccepted(sideways.isAccepted());
}

// The selection dragged away: into another program, or elsewhere in the
// area, where the drop makes the move itself. Ctrl at the drop copies.
void PlainTextArea::startDrag()
{
    const qsizetype from = selectionStart();
    const qsizetype to = from + selectionLength();
    auto *drag = new QDrag(this);
    auto *data = new TextAreaMimeData(&m_model, from, to);
    m_model.setDragData(data);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Text moved out of the area leaves it, unless the text changed during
    // the drag (a move within the area changes it) and the data let go.
    const TextAreaMimeData *dragged = m_model.dragData();
    if (action == Qt::MoveAction && dragged && dragged->model() == &m_model) {
        try {
            m_model.erase(from, to, UndoStep::Kind::Other);
        } catch (const std::bad_alloc &) {
            emit outOfMemory();
        }
    }
    m_model.setDragData(nullptr);
}

bool PlainTextArea::isOwnDrag(const QMimeData *data) const
{
    const auto *own = qobject_cast<const TextAreaMimeData *>(data);
    return own && own->model() == &m_model;
}

// Text, but not files: a file dropped on the area is left to the window,
// which opens it.
bool PlainTextArea::acceptsDrop(const QMimeData *data) const
{
    const QList<QUrl> urls = data->urls();
    const bool files = std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    return !files && data->hasText();
}

// Text dragged within the area moves and Ctrl copies it, as in Qt's own
// text controls; text from elsewhere comes as its source proposes.
Qt::DropAction PlainTextArea::dropActionFor(const QDropEvent &event) const
{
    if (event.modifiers() & Qt::ControlModifier && event.possibleActions() & Qt::CopyAction)
        return Qt::CopyAction;
    if (isOwnDrag(event.mimeData()) && event.possibleActions() & Qt::MoveAction)
        return Qt::MoveAction;
    return event.proposedAction();
}

void PlainTextArea::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void PlainTextArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(dropActionFor(*event));
    event->accept();
    m_mouse.dragPoint = event->position().toPoint();
    showDropCaret(positionAt(m_mouse.dragPoint));
    const bool nearEdge = m_mouse.dragPoint.y() < rowHeight() || m_mouse.dragPoint.y() >= viewport()->height() - rowHeight();
    if (!nearEdge)
        m_dragTimer.stop();
    else if (!m_dragTimer.isActive())
        m_dragTimer.start(50, this);
}

void PlainTextArea::dragLeaveEvent(QDragLeaveEvent *)
{
    showDropCaret(-1);
}

// A drop is one change, undone at once: the text dropped goes in where the
// mouse is, with the document's line breaks, and is left selected.
void PlainTextArea::dropEvent(QDropEvent *event)
try {
    showDropCaret(-1);
    if (m_model.isEditing() || !acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    const Qt::DropAction action = dropActionFor(*event);
    event->setDropAction(action);
    event->accept();
    const qsizetype position = m_model.characterPosition(positionAt(event->position().toPoint()));
    const auto *own = qobject_cast<const TextAreaMimeData *>(event->mimeData());
    if (action == Qt::MoveAction && isOwnDrag(own))
        moveText(own->from(), own->to(), position);
    else
        insertAt(position, event->mimeData()->text());
    setFocus(Qt::MouseFocusReason);
} catch (const std::bad_alloc &) {
    emit outOfMemory();
}

// The drop caret shows while text is dragged over the area, and the view
// scrolls on near its edges.
void PlainTextArea::showDropCaret(qsizetype position)
{
    if (position < 0)
        m_dragTimer.stop();
    if (position == m_mouse.dropCaret)
        return;
    m_mouse.dropCaret = position;
    viewport()->update();
}

void PlainTextArea::paintDropCaret(QPainter &painter) const
{
    if (m_mouse.dropCaret < 0)
        return;
    const QRect place = characterRect(m_mouse.dropCaret);
    painter.fillRect(QRect(place.left(), place.top(), 1, place.height()), m_textColor);
}

// Moving text within the area is one change of the stretch from the text's
// old place to its new one, so that one undo puts everything back. Dropped
// on itself, the text stays where it is.
void PlainTextArea::moveText(qsizetype from, qsizetype to, qsizetype target)
{
    if (target >= from && target <= to) {
        // Nothing moved: the drag's data lets go, so the drag takes nothing away.
        if (TextAreaMimeData *dragged = m_model.dragData())
            dragged->detach();
        select(from, to);
        return;
    }
    const QString moved = textBetween(from, to);
    if (target < from) {
        m_model.replace(target, to, moved + textBetween(target, from), UndoStep::Kind::Other);
        select(target, target + moved.size());
    } else {
        m_model.replace(from, target, textBetween(to, target) + moved, UndoStep::Kind::Other);
        select(target - moved.size(), target);
    }
}

void PlainTextArea::insertAt(qsizetype position, const QString &text)
{
    const qsizetype length = textLength();
    m_model.replaceWithIncoming(position, position, text, UndoStep::Kind::Other);
    select(position, position + textLength() - length);
}

// The user's selection becomes the primary selection of systems that have
// one. It is handed out by reference: only a paste reads the text, so
// dragging over megabytes copies nothing. Not during an edit, which has
// already let go of the text it reaches.
void PlainTextArea::claimPrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (m_model.isEditing() || selectionLength() == 0 || !clipboard->supportsSelection())
        return;
    const qsizetype from = selectionStart();
    const qsizetype to = from + selectionLength();
    // Still ours (the clipboard deletes the data when another takes it over).
    TextAreaMimeData *primary = m_model.primarySelection();
    if (primary && primary->model() == &m_model) {
        primary->setRange(from, to);
        return;
    }
    primary = new TextAreaMimeData(&m_model, from, to);
    m_model.setPrimarySelection(primary);
    clipboard->setMimeData(primary, QClipboard::Selection);
}

// The middle button pastes the primary selection where it is clicked, as
// one change.
void PlainTextArea::pastePrimarySelection(QPoint point)
try {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (m_model.isEditing() || !clipboard->supportsSelection())
        return;
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty())
        return;
    const qsizetype position = m_model.characterPosition(positionAt(point));
    m_model.replaceWithIncoming(position, position, text, UndoStep::Kind::Other);
} catch (const std::bad_alloc &) {
    emit outOfMemory();
}
