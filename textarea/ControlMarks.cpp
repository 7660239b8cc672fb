/*
 * Shows each marked control unit of a row as a no-break blank, widened by letter spacing to a
 * box's width. It then finds where each blank landed in the laid-out line and draws a framed hex
 * label over it. setFont must run before display, place or paint: it sets the label font, both box
 * widths and the blank's advance. shownOffset moves layout positions past a preedit composition,
 * while cells keep the row's own offsets.
 */
#include "ControlMarks.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// What a layout shows in place of a control character: a blank that breaks
// neither the line nor a word, widened to the box by letter spacing.
constexpr char16_t kBlank = 0x00A0;

// Where the character at `offset` of a row's text stands in its layout, with
// a composition of `preeditLength` units shown at `preeditAt` (before the
// character there).
int shownOffset(qsizetype offset, int preeditAt, int preeditLength)
{
    // A composition at the character's own offset is shown in front of it, so with preeditAt 5 and
    // length 3, offset 5 becomes 8 and offset 4 stays 4; a negative preeditAt means none.
    return int(preeditAt >= 0 && offset >= preeditAt ? offset + preeditLength : offset);
}

} // namespace

bool ControlMarks::isMarked(char16_t unit)
{
    return (unit < 0x20 && unit != u'\t') || (unit >= 0x7F && unit < 0xA0) || unit == 0x2028 || unit == 0x2029;
}

void ControlMarks::setFont(const QFont &font)
{
    m_labelFont = font;
    // Labels are 65% of the text's pixel size and never under 6 pixels: a 16-pixel font gives
    // qRound(10.4), 10.
    m_labelFont.setPixelSize(qMax(6, qRound(QFontInfo(font).pixelSize() * 0.65)));
    const QFontMetricsF labels(m_labelFont);
    qreal digit = 0;
    for (const QChar hex : QStringLiteral("0123456789ABCDEF"))
        digit = qMax(digit, labels.horizontalAdvance(hex));
    // Room for the frame and a little air either side of the digits.
    const qreal padding = std::ceil(digit / 2) + 2;
    // With the widest hex digit 6 wide, padding is 3 + 2 = 5, so a two-digit cell is 22 and a
    // four-digit one 34.
    m_shortWidth = std::ceil(2 * digit + 2 * padding);
    m_longWidth = std::ceil(4 * digit + 2 * padding);
    m_blankWidth = QFontMetricsF(font).horizontalAdvance(QChar(kBlank));
    // Cached labels were prepared with the old label font, so they are remade on demand.
    m_labels.clear();
}

qreal ControlMarks::cellWidth(char16_t unit) const
{
    return unit < 0x100 ? m_shortWidth : m_longWidth;
}

const QStaticText &ControlMarks::label(char16_t unit) const
{
    auto found = m_labels.find(unit);
    if (found == m_labels.end()) {
        // Two digits below 0x100, else four, zero-filled: 0x7 gives "07", 0x2028 gives "2028".
        QStaticText text(QString::number(unit, 16).toUpper().rightJustified(unit < 0x100 ? 2 : 4, u'0'));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), m_labelFont);
        found = m_labels.insert(unit, text);
    }
    return *found;
}

ControlMarks::Display ControlMarks::display(const QString &text, int preeditAt, int preeditLength) const
{
    Display display{text, {}};
    const auto first = std::find_if(text.cbegin(), text.cend(), [](QChar unit) { return isMarked(unit.unicode()); });
    if (first == text.cend())
        return display;

    // data() detaches display.text from `text`, so writing through shown leaves the caller's
    // string as it was.
    QChar *shown = display.text.data();
    for (qsizetype i = first - text.cbegin(); i < text.size(); ++i) {
        if (!isMarked(text[i].unicode()))
            continue;
        shown[i] = QChar(kBlank);
        // Absolute letter spacing adds this much after the blank, so blank plus spacing equals the
        // cell width.
        const qreal spacing = cellWidth(text[i].unicode()) - m_blankWidth;
        const int at = shownOffset(i, preeditAt, preeditLength);
        QTextLayout::FormatRange *last = display.formats.isEmpty() ? nullptr : &display.formats.last();
        // Adjacent blanks of one width extend the previous range; a composition between them makes
        // `at` jump and opens a new one.
        if (last && last->start + last->length == at && last->format.fontLetterSpacing() == spacing) {
            ++last->length;
            continue;
        }
        QTextLayout::FormatRange blanks;
        blanks.start = at;
        blanks.length = 1;
        blanks.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        blanks.format.setFontLetterSpacing(spacing);
        display.formats.append(blanks);
    }
    return display;
}

QList<ControlMarks::Cell> ControlMarks::place(const QString &text, const QTextLine &line, int preeditAt,
                                              int preeditLength) const
{
    QList<Cell> cells;
    for (int i = 0; i < text.size(); ++i) {
        if (!isMarked(text[i].unicode()))
            continue;
        const int at = shownOffset(i, preeditAt, preeditLength);
        // Either edge may be the left one, as a run may go right to left.
        int position = at;
        // Their smaller x is the cell's left and the gap between them its width.
        const qreal leading = line.cursorToX(&position, QTextLine::Leading);
        position = at;
        const qreal trailing = line.cursorToX(&position, QTextLine::Trailing);
        // The cell keeps the row's own offset i, so paint can read the character and test the
        // selection with it.
        cells.append(Cell{i, qMin(leading, trailing), qAbs(trailing - leading)});
    }
    return cells;
}

void ControlMarks::paint(QPainter *painter, const QPointF &origin, qreal height, const QString &text,
                         const QList<Cell> &cells, int selectedFrom, int selectedTo, const QColor &color,
                         const QColor &selectedColor) const
{
    if (cells.isEmpty())
        return;
    const QRectF visible = painter->clipBoundingRect();
    // The box stands off the band by an eighth of its height, at least 1: height 20 gives 2,
    // height 6 gives 1.
    const qreal inset = qMax<qreal>(1, std::floor(height / 8));
    painter->save();
    painter->setFont(m_labelFont);
    for (const Cell &cell : cells) {
        const QRectF box(origin.x() + cell.left + 1, origin.y() + inset, cell.width - 2, height - 2 * inset);
        if (box.right() < visible.left() || box.left() > visible.right())
            continue;
        const bool selected = cell.offset >= selectedFrom && cell.offset < selectedTo;
        painter->setPen(selected ? selectedColor : color);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        const QStaticText &code = label(text[cell.offset].unicode());
        const QSizeF size = code.size();
        painter->drawStaticText(QPointF(std::round(box.center().x() - size.width() / 2),
                                        std::round(box.center().y() - size.height() / 2)),
                                code);
    }
    painter->restore();
}
