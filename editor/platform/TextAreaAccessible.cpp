/*
 * Exposes a ScintillaTextArea to assistive technology through Qt's accessibility framework. A
 * factory, installed once, maps widgets of that exact class to this interface, which reports
 * itself as editable multi-line text. Screen-reader offsets are UTF-16 units; the area's
 * unitsFromPosition and positionFromUnits convert them to and from the buffer's byte positions,
 * and textBetween reads the text. Selection calls go through the TextArea Sel* members, so there
 * is only ever one selection, index 0. Word, sentence and character pieces are looked up within
 * the line that holds the offset, so no such piece crosses a line.
 */
#include "TextAreaAccessible.h"

#include "ScintillaTextArea.h"

#include <QTextBoundaryFinder>

namespace {

// The exact class name is compared, so a subclass of ScintillaTextArea gets no interface here;
// returning null leaves the object to other factories or Qt's default.
QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(ScintillaTextArea::staticMetaObject.className()))
        return new TextAreaAccessible(static_cast<ScintillaTextArea *>(object));
    return nullptr;
}

} // namespace

TextAreaAccessible::TextAreaAccessible(ScintillaTextArea *area)
    : QAccessibleWidget(area, QAccessible::EditableText)
{
}

void TextAreaAccessible::install()
{
    // The comma expression runs installFactory once, on the first call, through the static local's
    // initialisation; later calls do nothing.
    static const bool installed = (QAccessible::installFactory(createInterface), true);
    Q_UNUSED(installed);
}

ScintillaTextArea *TextAreaAccessible::area() const
{
    return static_cast<ScintillaTextArea *>(widget());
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
    // An empty selection, or any index but 0, reports the range 0..0.
    if (selectionIndex != 0 || area()->SelLength() == 0)
        return;
    *startOffset = int(area()->SelStart());
    *endOffset = int(area()->SelStart() + area()->SelLength());
}

int TextAreaAccessible::selectionCount() const
{
    return area()->SelLength() > 0 ? 1 : 0;
}

void TextAreaAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextAreaAccessible::removeSelection(int selectionIndex)
{
    // Setting SelStart to the selection's own start collapses the selection there.
    if (selectionIndex == 0)
        area()->SetSelStart(area()->SelStart());
}

void TextAreaAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The order matters: SetSelStart collapses the selection, then SetSelLength extends it from
    // that start.
    area()->SetSelStart(startOffset);
    area()->SetSelLength(endOffset - startOffset);
}

int TextAreaAccessible::cursorPosition() const
{
    // The caret is read from the widget, because it can sit at the selection's moving end rather
    // than at SelStart; it comes back in bytes and is converted to units.
    return int(area()->unitsFromPosition(area()->call(QsciScintillaBase::SCI_GETCURRENTPOS)));
}

void TextAreaAccessible::setCursorPosition(int position)
{
    area()->SetSelStart(position);
}

QString TextAreaAccessible::text(int startOffset, int endOffset) const
{
    return area()->textBetween(area()->positionFromUnits(startOffset), area()->positionFromUnits(endOffset));
}

bool TextAreaAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start, int *end) const
{
    ScintillaTextArea *textArea = area();
    const qsizetype length = textArea->lengthInUnits();
    // An offset equal to the length is accepted, so a caret at the very end still has a line.
    if (offset < 0 || offset > length)
        return false;
    if (boundaryType == QAccessible::NoBoundary) {
        *start = 0;
        *end = int(length);
        return true;
    }

    const qsizetype position = textArea->positionFromUnits(offset);
    const qsizetype line = textArea->call(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const qsizetype lineStart = textArea->call(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // The start of the next line is used as the end, so a line or paragraph piece includes its own
    // line break.
    const qsizetype lineEnd = textArea->call(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
    const int lineStartUnits = int(textArea->unitsFromPosition(lineStart));
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        *start = lineStartUnits;
        *end = int(textArea->unitsFromPosition(lineEnd));
        return true;
    }

    const QString lineText = textArea->textBetween(lineStart, lineEnd);
    const QTextBoundaryFinder::BoundaryType finderType = boundaryType == QAccessible::WordBoundary
        ? QTextBoundaryFinder::Word
        : boundaryType == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                        : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(finderType, lineText);
    // For example, offset 10 on a line that starts at unit 4 puts the finder at 6 within lineText.
    finder.setPosition(offset - lineStartUnits);
    // At a boundary, the piece starts at the offset itself; otherwise it starts at the previous
    // boundary, and a -1 result (no boundary) is clamped to 0 below.
    const qsizetype pieceStart = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - lineStartUnits);
    // A -1 result means no later boundary, and the piece then runs to the end of the line text.
    const qsizetype pieceEnd = finder.toNextBoundary();
    *start = lineStartUnits + int(qMax<qsizetype>(pieceStart, 0));
    *end = lineStartUnits + int(pieceEnd < 0 ? lineText.size() : pieceEnd);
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
    // A piece that starts at 0 has nothing before it; otherwise the answer is the piece holding
    // the unit just before start.
    if (!pieceAt(offset, boundaryType, &start, &end) || start == 0)
        return QString();
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TextAreaAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    int start = -1, end = -1;
    *startOffset = *endOffset = -1;
    // A piece that reaches the end of the text has nothing after it; otherwise the answer is the
    // piece that begins where this one ends.
    if (!pieceAt(offset, boundaryType, &start, &end) || end >= characterCount())
        return QString();
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int TextAreaAccessible::characterCount() const
{
    return int(area()->lengthInUnits());
}

QRect TextAreaAccessible::characterRect(int offset) const
{
    ScintillaTextArea *textArea = area();
    const qsizetype position = textArea->positionFromUnits(offset);
    // The character's width is the x distance to the next position, kept at least 1 so a line end
    // still gets a box.
    const qsizetype next = textArea->call(QsciScintillaBase::SCI_POSITIONAFTER, position);
    const int x = int(textArea->call(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(textArea->call(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    const int nextX = int(textArea->call(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, next));
    const int height = int(textArea->call(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    const QPoint topLeft = textArea->viewport()->mapToGlobal(QPoint(x, y));
    return QRect(topLeft, QSize(qMax(nextX - x, 1), height));
}

int TextAreaAccessible::offsetAtPoint(const QPoint &point) const
{
    ScintillaTextArea *textArea = area();
    const QPoint local = textArea->viewport()->mapFromGlobal(point);
    const qsizetype position
        = textArea->call(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, local.x(), local.y());
    // SCI_POSITIONFROMPOINTCLOSE answers -1 when the point is near no character, and that -1 is
    // passed on unchanged.
    return position < 0 ? -1 : int(textArea->unitsFromPosition(position));
}

void TextAreaAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    ScintillaTextArea *textArea = area();
    // Scintilla keeps its second argument in view first, so the start of the range is favoured
    // over its end.
    textArea->call(QsciScintillaBase::SCI_SCROLLRANGE, textArea->positionFromUnits(endIndex),
                            textArea->positionFromUnits(startIndex));
}

QString TextAreaAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The whole text carries one font and colour: one run, no attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
