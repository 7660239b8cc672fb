#include "TextAreaAccessible.h"

#include "PlainTextArea.h"

#include <QTextBoundaryFinder>

namespace {

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(PlainTextArea::staticMetaObject.className()))
        return new TextAreaAccessible(static_cast<PlainTextArea *>(object));
    return nullptr;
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

PlainTextArea *TextAreaAccessible::area() const
{
    return static_cast<PlainTextArea *>(widget());
}

void *TextAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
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
    if (selectionIndex != 0 || area()->selectionLength() == 0)
        return;
    *startOffset = int(area()->selectionStart());
    *endOffset = int(area()->selectionStart() + area()->selectionLength());
}

int TextAreaAccessible::selectionCount() const
{
    return area()->selectionLength() > 0 ? 1 : 0;
}

void TextAreaAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextAreaAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        area()->setSelectionStart(area()->selectionStart());
}

void TextAreaAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    area()->setSelectionStart(startOffset);
    area()->setSelectionLength(endOffset - startOffset);
}

int TextAreaAccessible::cursorPosition() const
{
    return int(area()->caretPosition());
}

void TextAreaAccessible::setCursorPosition(int position)
{
    area()->setSelectionStart(position);
}

QString TextAreaAccessible::text(int startOffset, int endOffset) const
{
    const qsizetype length = area()->textLength();
    const qsizetype from = qBound(qsizetype(0), qsizetype(startOffset), length);
    return area()->textBetween(from, qBound(from, qsizetype(endOffset), length));
}

bool TextAreaAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start, int *end) const
{
    PlainTextArea *textArea = area();
    const qsizetype length = textArea->textLength();
    if (offset < 0 || offset > length)
        return false;
    if (boundaryType == QAccessible::NoBoundary) {
        *start = 0;
        *end = int(length);
        return true;
    }

    // A line here runs to the start of the next one, its break included.
    const qsizetype lineStart = textArea->lineStartOf(offset);
    const qsizetype nextLine = textArea->nextLineStartOf(offset);
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        *start = int(lineStart);
        *end = int(nextLine);
        return true;
    }

    const QString lineText = textArea->textBetween(lineStart, nextLine);
    const QTextBoundaryFinder::BoundaryType finderType = boundaryType == QAccessible::WordBoundary
        ? QTextBoundaryFinder::Word
        : boundaryType == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                        : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(finderType, lineText);
    finder.setPosition(offset - lineStart);
    const qsizetype pieceStart = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - lineStart);
    const qsizetype pieceEnd = finder.toNextBoundary();
    *start = int(lineStart + qMax<qsizetype>(pieceStart, 0));
    *end = int(lineStart + (pieceEnd < 0 ? lineText.size() : pieceEnd));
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
    return int(area()->textLength());
}

QRect TextAreaAccessible::characterRect(int offset) const
{
    const QRect local = area()->characterRect(qBound(qsizetype(0), qsizetype(offset), area()->textLength()));
    return QRect(area()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextAreaAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = area()->viewport()->mapFromGlobal(point);
    if (!area()->viewport()->rect().contains(local))
        return -1;
    return int(area()->positionAt(local));
}

void TextAreaAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    area()->scrollToRange(startIndex, endIndex);
}

QString TextAreaAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The whole text carries one font and colour: one run, no attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
