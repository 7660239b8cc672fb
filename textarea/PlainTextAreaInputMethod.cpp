// Input methods in the text area: the composition they show at the caret,
// what they commit, and what they are told of the text around the caret.
#include "PlainTextArea.h"

#include "IntBounds.h"
#include "TextClusters.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

#include <algorithm>
#include <new>

namespace {

// Input methods see the caret's line, but on a long line only a stretch of
// it: one that starts on a grid of this many units from the line's start,
// so it stays put while the caret moves within a step, and reaches about
// this far on either side of the caret.
constexpr qsizetype kSurroundingStep = TextRows::kRowLength;
// The text before or after the caret an input method gets when it does not
// say how much, and the most it gets however much it asks.
constexpr int kDefaultReach = 1024;
constexpr int kMostReach = 1 << 16;

} // namespace

// The composition shows at the caret and is no part of the text; what the
// input method commits is one edit, made at the caret in place of the
// selection and of the span the event names around the caret.
void PlainTextArea::inputMethodEvent(QInputMethodEvent *event)
try {
    // A Selection attribute counts from the start of the surrounding text
    // the input method was last shown.
    const qsizetype shownFrom = surroundingRange().first;
    setComposition(*event);
    bool told = false;
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        commitInput(event->commitString(), event->replacementStart(), event->replacementLength());
        told = true;
    }
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Selection) {
            select(shownFrom + attribute.start, shownFrom + attribute.start + attribute.length);
            told = true;
        }
    }
    ensureCaretVisible();
    restartCaretBlink();
    viewport()->update();
    // The composition moves the caret the candidate window stands at.
    if (!told)
        informInputMethod(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
    event->accept();
} catch (const std::bad_alloc &) {
    emit outOfMemory();
}

void PlainTextArea::setComposition(const QInputMethodEvent &event)
{
    Composition composition;
    composition.text = event.preeditString();
    const int length = int(composition.text.size());
    composition.caret = length;
    for (const QInputMethodEvent::Attribute &attribute : event.attributes()) {
        const int from = qBound(0, attribute.start, length);
        if (attribute.type == QInputMethodEvent::Cursor) {
            composition.caret = from;
            composition.caretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            const int to = qBound(from, attribute.start + attribute.length, length);
            if (format.isValid() && from < to)
                composition.formats.append({from, to - from, format});
        }
    }
    std::stable_sort(composition.formats.begin(), composition.formats.end(),
                     [](const QTextLayout::FormatRange &one, const QTextLayout::FormatRange &other) {
                         return one.start < other.start;
                     });
    m_composition = std::move(composition);
}

// The committed text replaces the selection and the span around the caret in
// one edit, the span counted as if the selection were gone already: a span
// that starts past the caret leaves the caret where it is; any other leaves
// it after the committed text. A span that parts a surrogate pair takes the
// whole pair, and a commit left with nothing once a lone half of a pair is
// left out changes nothing.
void PlainTextArea::commitInput(const QString &commit, qsizetype replacementStart, qsizetype replacementLength)
{
    const QString text = m_model.incomingText(commit);
    if (text.isEmpty() && replacementLength == 0)
        return;
    const qsizetype caret = selectionStart();
    const qsizetype selected = selectionLength();
    const qsizetype rest = m_buffer.size() - selected;
    // 1 where a position, counted without the selection, parts a pair.
    const auto partsPair = [&](qsizetype position) {
        const qsizetype at = position <= caret ? position : position + selected;
        return at - m_model.characterPosition(at);
    };
    qsizetype spanStart = qBound<qsizetype>(0, caret + replacementStart, rest);
    qsizetype spanEnd = qBound(spanStart, spanStart + replacementLength, rest);
    spanStart -= partsPair(spanStart);
    spanEnd += partsPair(spanEnd);
    // What stands between the selection and a span apart from it is kept.
    QString replacement;
    if (spanStart > caret)
        replacement = textBetween(caret + selected, spanStart + selected);
    replacement += text;
    if (spanEnd < caret)
        replacement += textBetween(spanEnd, caret);
    const bool typed = replacementStart == 0 && replacementLength == 0;
    m_model.replace(qMin(spanStart, caret), qMax(spanEnd, caret) + selected, replacement,
            typed ? UndoStep::Kind::Typing : UndoStep::Kind::Other);
    if (spanStart > caret)
        select(caret, caret);
}

// As Qt's own text widgets do, the input method is asked to commit; one that
// leaves its composition in place is told to drop it, so nothing shown stays
// behind where the caret was.
void PlainTextArea::commitComposition()
{
    if (!composing())
        return;
    QGuiApplication::inputMethod()->commit();
    cancelComposition();
}

void PlainTextArea::cancelComposition()
{
    if (!composing())
        return;
    QGuiApplication::inputMethod()->reset();
    m_composition = Composition();
    viewport()->update();
    informInputMethod(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

// The candidate window stands at the caret and what the input method knows
// of the text stays current.
void PlainTextArea::informInputMethod(Qt::InputMethodQueries queries) const
{
    if (hasFocus())
        QGuiApplication::inputMethod()->update(queries);
}

// The whole line when it is short; on a long line a stretch of up to three
// steps, at least one step on either side of the caret, its ends moved back
// to the start of a character.
std::pair<qsizetype, qsizetype> PlainTextArea::surroundingRange() const
{
    const qsizetype line = m_buffer.lineOf(m_caret);
    const qsizetype lineStart = m_buffer.lineStart(line);
    const qsizetype lineEnd = m_buffer.lineEnd(line);
    const qsizetype steps = qMax<qsizetype>(0, (qMin(m_caret, lineEnd) - lineStart) / kSurroundingStep - 1);
    const qsizetype start = lineStart + steps * kSurroundingStep;
    const qsizetype end = qMin(lineEnd, start + 3 * kSurroundingStep);
    return {start > lineStart ? clusterStart(start, lineStart) : start,
            end < lineEnd ? clusterStart(end, lineStart) : end};
}

// The start of the character cluster `position` falls in, looked for a
// short way back (not before `floor`); a longer cluster is cut, though never
// between the halves of a surrogate pair.
qsizetype PlainTextArea::clusterStart(qsizetype position, qsizetype floor) const
{
    const qsizetype start = TextClusters::startAtOrBefore(m_buffer, position, floor, m_buffer.size());
    return start >= 0 ? start : m_model.characterPosition(position);
}

// Where the caret shows at `position`, in the area's coordinates.
QRect PlainTextArea::caretRect(qsizetype position) const
{
    QRect caret = characterRect(position).translated(viewport()->pos());
    caret.setWidth(1);
    return caret;
}

QVariant PlainTextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query, QVariant());
}

// Positions count from the start of the surrounding text, a stretch of the
// caret's line; the absolute position counts from the start of the text.
QVariant PlainTextArea::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    const QPointF point = argument.toPointF();
    const auto positionAtPoint = [&] { return positionAt(point.toPoint() - viewport()->pos()); };
    const int reach = argument.isValid() ? qBound(0, argument.toInt(), kMostReach) : kDefaultReach;
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImReadOnly:
        return false;
    case Qt::ImHints:
        return int(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImFont:
        return m_font;
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImCursorRectangle:
        return caretRect(m_caret);
    case Qt::ImAnchorRectangle:
        return caretRect(m_anchor);
    case Qt::ImInputItemClipRectangle:
        return QAbstractScrollArea::inputMethodQuery(query).toRect() & viewport()->geometry();
    case Qt::ImAbsolutePosition:
        return BoundedInt(point.isNull() ? m_caret : positionAtPoint());
    case Qt::ImTextBeforeCursor:
        return textBetween(clusterStart(qMax<qsizetype>(0, m_caret - reach), 0), m_caret);
    case Qt::ImTextAfterCursor:
        return textBetween(m_caret, clusterStart(qMin(m_buffer.size(), m_caret + reach), m_caret));
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        break;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }

    // What input methods see of the selection is the part of it in the
    // surrounding text, so all four answers agree.
    const auto [start, end] = surroundingRange();
    const qsizetype caret = qBound(start, m_caret, end);
    const qsizetype anchor = qBound(start, m_anchor, end);
    switch (query) {
    case Qt::ImCursorPosition:
        return BoundedInt((point.isNull() ? caret : positionAtPoint()) - start);
    case Qt::ImAnchorPosition:
        return int(anchor - start);
    case Qt::ImSurroundingText:
        return textBetween(start, end);
    default:
        return textBetween(qMin(caret, anchor), qMax(caret, anchor));
    }
}
