#include "TextAreaAccessible.h"

#include "IntBounds.h"
#include "PlainTextArea.h"

#include <QTextBoundaryFinder>

#include <new>

namespace {

// How far from an offset a word or a sentence is looked for: a line of
// megabytes is not scanned whole for the word at the caret.
constexpr qsizetype kPieceReach = TextRows::kRowLength;

QAccessible::UpdateHandler updateHandler = nullptr;

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(PlainTextArea::staticMetaObject.className()))
        return new TextAreaAccessible(static_cast<PlainTextArea *>(object));
    return nullptr;
}

// Whether anyone listens: events that cost something to make are made only then.
bool reporting()
{
    return updateHandler || QAccessible::isActive();
}

void send(QAccessibleEvent *event)
{
    if (updateHandler)
        updateHandler(event);
    else
        QAccessible::updateAccessibility(event);
}

// One event for a change of the text, as Qt's text widgets send it: an
// insertion, a removal, or both at once.
void sendTextChange(PlainTextArea *area, qsizetype from, const QString &removed, const QString &inserted)
{
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(area, BoundedInt(from), inserted);
        send(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(area, BoundedInt(from), removed);
        send(&event);
    } else {
        QAccessibleTextUpdateEvent event(area, BoundedInt(from), removed, inserted);
        send(&event);
    }
}

} // namespace

TextAreaAccessible::TextAreaAccessible(PlainTextArea *area)
    : QAccessibleWidget(area, QAccessible::EditableText)
{
}

void TextAreaAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(createInterface), true);
    Q_UNUSED(installed);
}

void TextAreaAccessible::setUpdateHandler(QAccessible::UpdateHandler handler)
{
    updateHandler = handler;
}

void TextAreaAccessible::edited(PlainTextArea *area, qsizetype from, const UnitText &removed, qsizetype inserted)
{
    // The texts of the event are made only for someone who listens.
    if (reporting())
        sendTextChange(area, from, removed.toString(), area->textBetween(from, from + inserted));
    reportSelection(area, true);
}

void TextAreaAccessible::assigned(PlainTextArea *area, const TextBuffer &previous)
{
    // The events live only during the call, so they may borrow the units of
    // both buffers where they are stored wide.
    if (reporting()) {
        previous.readWhole([area](const QString &removed) {
            area->model().buffer().readWhole([&](const QString &inserted) { sendTextChange(area, 0, removed, inserted); });
        });
    }
    reportSelection(area, true);
}

void TextAreaAccessible::selectionMoved(PlainTextArea *area)
{
    reportSelection(area, false);
}

// Qt's text widgets tell of the caret after every edit and every move, and
// of the selection, anchor first, whenever it is set, moved or collapsed.
void TextAreaAccessible::reportSelection(PlainTextArea *area, bool edited)
{
    const qsizetype anchor = area->model().anchor();
    const qsizetype caret = area->model().caret();
    const bool caretMoved = caret != area->m_toldCaret;
    const bool selectionChanged = anchor != caret ? caretMoved || anchor != area->m_toldAnchor
                                                  : area->m_toldAnchor != area->m_toldCaret;
    area->m_toldAnchor = anchor;
    area->m_toldCaret = caret;
    if (!reporting())
        return;
    if (edited || caretMoved) {
        QAccessibleTextCursorEvent event(area, BoundedInt(caret));
        send(&event);
    }
    if (selectionChanged) {
        QAccessibleTextSelectionEvent event(area, BoundedInt(anchor), BoundedInt(caret));
        send(&event);
    }
}

PlainTextArea *TextAreaAccessible::area() const
{
    return static_cast<PlainTextArea *>(widget());
}

const TextEditModel &TextAreaAccessible::model() const
{
    return area()->model();
}

void *TextAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextAreaAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.editable = true;
    return state;
}

void TextAreaAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || model().selectionLength() == 0)
        return;
    *startOffset = BoundedInt(model().selectionStart());
    *endOffset = BoundedInt(model().selectionStart() + model().selectionLength());
}

int TextAreaAccessible::selectionCount() const
{
    return model().selectionLength() > 0 ? 1 : 0;
}

void TextAreaAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextAreaAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        area()->select(model().caret(), model().caret());
}

void TextAreaAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        area()->select(startOffset, endOffset);
}

int TextAreaAccessible::cursorPosition() const
{
    return BoundedInt(model().caret());
}

void TextAreaAccessible::setCursorPosition(int position)
{
    area()->setSelectionStart(position);
}

QString TextAreaAccessible::text(int startOffset, int endOffset) const
{
    const qsizetype length = model().buffer().size();
    const qsizetype from = qBound(qsizetype(0), qsizetype(startOffset), length);
    return model().textBetween(from, qBound(from, qsizetype(endOffset), length));
}

bool TextAreaAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start, int *end) const
{
    PlainTextArea *textArea = area();
    const qsizetype length = model().buffer().size();
    if (offset < 0 || offset > length)
        return false;
    if (boundaryType == QAccessible::NoBoundary) {
        *start = 0;
        *end = BoundedInt(length);
        return true;
    }

    // A paragraph is a line of the text, its break included.
    const qsizetype lineStart = textArea->lineStartOf(offset);
    const qsizetype nextLine = textArea->nextLineStartOf(offset);
    if (boundaryType == QAccessible::ParagraphBoundary) {
        *start = BoundedInt(lineStart);
        *end = BoundedInt(nextLine);
        return true;
    }
    // A line is a row as the area shows it, the one Up and Down move
    // through: a screen reader reading the line at the caret never gets
    // more than a row of a long line. The last row of a line holds its break.
    if (boundaryType == QAccessible::LineBoundary) {
        const TextRows::Row row = textArea->m_rows.row(textArea->m_rows.rowOf(offset));
        *start = BoundedInt(row.start);
        *end = BoundedInt(row.lastOfLine ? nextLine : row.end);
        return true;
    }

    // Characters, words and sentences are found near the offset only.
    const qsizetype from = model().characterPosition(qMax(lineStart, offset - kPieceReach));
    const qsizetype to = model().characterPosition(qMin(nextLine, offset + kPieceReach));
    const QString nearby = model().textBetween(from, to);
    const QTextBoundaryFinder::BoundaryType finderType = boundaryType == QAccessible::WordBoundary
        ? QTextBoundaryFinder::Word
        : boundaryType == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                        : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(finderType, nearby);
    finder.setPosition(offset - from);
    const qsizetype pieceStart = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - from);
    const qsizetype pieceEnd = finder.toNextBoundary();
    *start = BoundedInt(from + qMax<qsizetype>(pieceStart, 0));
    *end = BoundedInt(from + (pieceEnd < 0 ? nearby.size() : pieceEnd));
    return true;
}

QString TextAreaAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (!pieceAt(offset, boundaryType, startOffset, endOffset))
        return QString();
    return text(*startOffset, *endOffset);
}

QString TextAreaAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    int start = -1, end = -1;
    *startOffset = *endOffset = -1;
    if (!pieceAt(offset, boundaryType, &start, &end) || start == 0)
        return QString();
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TextAreaAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    int start = -1, end = -1;
    *startOffset = *endOffset = -1;
    if (!pieceAt(offset, boundaryType, &start, &end) || end >= characterCount())
        return QString();
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int TextAreaAccessible::characterCount() const
{
    return BoundedInt(model().buffer().size());
}

QRect TextAreaAccessible::characterRect(int offset) const
{
    const QRect local = area()->characterRect(qBound(qsizetype(0), qsizetype(offset), model().buffer().size()));
    return QRect(area()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextAreaAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = area()->viewport()->mapFromGlobal(point);
    if (!area()->viewport()->rect().contains(local))
        return -1;
    return BoundedInt(area()->positionAt(local));
}

void TextAreaAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    area()->scrollToRange(startIndex, endIndex);
}

void TextAreaAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TextAreaAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// A tool's edit is made as the user's would be: one undo step, one
// textChanged, the document's line breaks, the caret after the new text. A
// span may be given either way round; an end of -1 is the end of the text.
void TextAreaAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    PlainTextArea *textArea = area();
    if (endOffset == -1)
        endOffset = characterCount();
    const qsizetype from = model().characterPosition(qMin(startOffset, endOffset));
    const qsizetype to = model().characterPosition(qMax(startOffset, endOffset));
    if (from == to && text.isEmpty())
        return;
    // The tool's call comes from the event loop, where no one catches.
    try {
        textArea->m_model.replaceWithIncoming(from, to, text, TextEditModel::UndoStep::Kind::Other);
    } catch (const std::bad_alloc &) {
        emit textArea->outOfMemory();
    }
}

QString TextAreaAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The whole text carries one font and colour: one run, no attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
