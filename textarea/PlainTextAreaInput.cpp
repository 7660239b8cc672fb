// Keys in the text area.
#include "PlainTextArea.h"

#include "IntBounds.h"
#include "TextClusters.h"
#include "TextWords.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextLayout>

#include <new>

namespace {

// Whether a typed text goes into the document: printable, and not a
// shortcut (Ctrl+Alt stands for AltGr on some systems).
bool isTypedText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty() || (text.front().category() == QChar::Other_Control && text.front() != u'\t'))
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return modifiers == Qt::NoModifier || modifiers == (Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

bool PlainTextArea::event(QEvent *event)
{
    // Tab is typed into the text rather than moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// An edit typed here that runs out of memory is not made; the window is
// told, as no caller is there to catch it.
void PlainTextArea::keyPressEvent(QKeyEvent *event)
try {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier) {
        undo();
    } else if (moveCaret(event)) {
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_model.typeText(m_model.lineBreak());
    } else if (event->key() == Qt::Key_Backspace) {
        if (selectionLength() > 0)
            m_model.erase(selectionStart(), selectionStart() + selectionLength(), UndoStep::Kind::Other);
        else if (control)
            m_model.erase(TextWords::previousStart(m_buffer, m_caret), m_caret, UndoStep::Kind::Other);
        else
            m_model.erase(TextClusters::backspaceStart(m_buffer, m_caret), m_caret, UndoStep::Kind::Erasing);
    } else if (event->key() == Qt::Key_Delete && (plain || control)) {
        if (selectionLength() > 0)
            m_model.erase(selectionStart(), selectionStart() + selectionLength(), UndoStep::Kind::Other);
        else if (control)
            m_model.erase(m_caret, TextWords::nextStart(m_buffer, m_caret), UndoStep::Kind::Other);
        else
            m_model.erase(m_caret, TextClusters::endAfter(m_buffer, m_caret), UndoStep::Kind::Erasing);
    } else if (event->key() == Qt::Key_Insert && plain) {
        setOverwriteMode(!overwriteMode());
    } else if (isTypedText(*event)) {
        m_model.typeText(event->text());
    } else {
        event->ignore();
        return;
    }
    event->accept();
} catch (const std::bad_alloc &) {
    emit outOfMemory();
}

// The caret keys; Shift moves the caret end of the selection only.
bool PlainTextArea::moveCaret(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const qsizetype row = caretRow();
    const bool collapse = !extend && selectionLength() > 0;
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo(collapse ? selectionStart() : control ? TextWords::previousStart(m_buffer, m_caret) : visualNeighbour(m_caret, Qt::Key_Left), extend);
        return true;
    case Qt::Key_Right:
        moveTo(collapse ? selectionStart() + selectionLength() : control ? TextWords::nextStart(m_buffer, m_caret) : visualNeighbour(m_caret, Qt::Key_Right), extend);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (control && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            QScrollBar *vertical = verticalScrollBar();
            vertical->setValue(vertical->value() + (event->key() == Qt::Key_Up ? -1 : 1));
            return true;
        }
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const qsizetype step = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ? 1 : visibleRows();
        const qsizetype target = qBound<qsizetype>(0, row + (up ? -step : step), m_rows.count() - 1);
        if (m_column < 0)
            m_column = caretX();
        const qreal column = m_column;
        if (step > 1)
            verticalScrollBar()->setValue(BoundedInt(verticalScrollBar()->value() + (target - row)));
        // Up on the first row goes to the text's start, Down on the last to its end.
        const qsizetype position = target == row ? (up ? 0 : m_buffer.size()) : positionInRow(target, column);
        moveTo(position, extend, true, target);
        if (target != row)
            m_column = column;
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        if (control) {
            moveTo(home ? 0 : m_buffer.size(), extend);
            return true;
        }
        // To the start or end of the row shown; from there, as in a
        // soft-wrapped line, on to the start or end of the line.
        const TextRows::Row shown = m_rows.row(row);
        if (home)
            moveTo(m_caret == shown.start ? m_buffer.lineStart(shown.line) : shown.start, extend);
        else if (m_caret == shown.end)
            moveTo(m_buffer.lineEnd(shown.line), extend);
        else
            moveTo(shown.end, extend, false, row);
        return true;
    }
    default:
        return false;
    }
}

void PlainTextArea::moveTo(qsizetype position, bool extend, bool keepColumn, qsizetype row)
{
    const qreal column = m_column;
    selectInRow(extend ? m_anchor : position, position, row);
    if (extend)
        claimPrimarySelection();
    if (keepColumn)
        m_column = column;
}

// One character on: a CR LF pair and a surrogate pair are passed at once,
// and within a row so is a cluster of combining characters.
qsizetype PlainTextArea::nextPosition(qsizetype position) const
{
    if (position >= m_buffer.size())
        return position;
    const qsizetype line = m_buffer.lineOf(position);
    if (position == m_buffer.lineEnd(line))
        return line + 1 < m_buffer.lineCount() ? m_buffer.lineStart(line + 1) : position;
    const qsizetype index = m_rows.rowOf(position);
    const RowLayout &row = rowLayout(index);
    if (position - row.start < row.text.size())
        return row.start + row.layout->nextCursorPosition(int(position - row.start));
    return position + 1;
}

qsizetype PlainTextArea::previousPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    if (const qsizetype lineBreak = m_buffer.breakBefore(position); lineBreak > 0
        && m_buffer.lineStart(m_buffer.lineOf(position)) == position)
        return position - lineBreak;
    const qsizetype index = m_rows.rowOf(position - 1);
    const RowLayout &row = rowLayout(index);
    return row.start + row.layout->previousCursorPosition(int(position - row.start));
}

// Left and Right move as the arrow points, through right-to-left runs too.
// At a row's edge the caret goes on to the row or line that the edge leads
// to in reading order: the left edge of a left-to-right row leads back, that
// of a right-to-left row on.
qsizetype PlainTextArea::visualNeighbour(qsizetype position, Qt::Key arrow) const
{
    const RowLayout &row = rowLayout(position == m_caret ? caretRow() : m_rows.rowOf(position));
    const auto step = [&row, arrow](int offset) {
        return arrow == Qt::Key_Left ? row.layout->leftCursorPosition(offset) : row.layout->rightCursorPosition(offset);
    };
    // Within a right-to-left run the layout also stops between a letter and
    // its points; the caret goes on to the letter's far side.
    int offset = int(position - row.start);
    for (int moved = step(offset); moved != offset; moved = step(offset)) {
        offset = moved;
        if (row.layout->isValidCursorPosition(offset))
            return row.start + offset;
    }
    if ((arrow == Qt::Key_Left) != row.isRightToLeft())
        return previousPosition(row.start);
    const qsizetype rowEnd = row.start + row.text.size();
    return row.lastOfLine ? nextPosition(rowEnd) : rowEnd;
}

void PlainTextArea::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_caretTimer.timerId()) {
        m_caretShown = !m_caretShown;
        // A block caret covers a whole character, which may be wide and,
        // right to left, lie left of the caret's place: its row is redrawn.
        QRect caret = characterRect(m_caret);
        if (overwriteMode())
            caret = QRect(0, caret.top(), viewport()->width(), caret.height());
        viewport()->update(caret.adjusted(-2, 0, 2, 0));
    } else if (event->timerId() == m_dragTimer.timerId()) {
        scrollWhileDragging();
    } else if (event->timerId() == m_widthTimer.timerId()) {
        measureWidestRows();
    } else if (event->timerId() == m_scanTimer.timerId()) {
        scanRowWidths();
    } else if (event->timerId() == m_gapTimer.timerId()) {
        // A stretch takes about a millisecond.
        constexpr qsizetype kGapStretch = 4 * 1024 * 1024;
        if (m_buffer.moveGapToward(m_caret, kGapStretch))
            m_gapTimer.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void PlainTextArea::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
    viewport()->update();
}

void PlainTextArea::focusOutEvent(QFocusEvent *event)
{
    // The focus has moved on already: an input method that composes still
    // is not committing here.
    cancelComposition();
    QAbstractScrollArea::focusOutEvent(event);
    m_caretTimer.stop();
    viewport()->update();
}
