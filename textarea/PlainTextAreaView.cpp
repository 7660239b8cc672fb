// The view of the text area: laying out the rows in view, painting them,
// scrolling, and where positions show.
#include "PlainTextArea.h"

#include "IntBounds.h"
#include "TextAreaAccessible.h"
#include "TextClusters.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int kCaretWidth = 1;
// The room between the area's left edge and the text.
constexpr int kIndent = 3;

// Between `color` (at 1) and `base` (at 0).
QColor blend(const QColor &color, const QColor &base, qreal amount)
{
    return QColor::fromRgbF(float(amount * color.redF() + (1 - amount) * base.redF()),
                            float(amount * color.greenF() + (1 - amount) * base.greenF()),
                            float(amount * color.blueF() + (1 - amount) * base.blueF()));
}

// The overwrite caret: a block over the character it would replace, that
// character showing in reverse colours.
QTextLayout::FormatRange reversed(int start, int length, const QColor &text, const QColor &back)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setForeground(back);
    range.format.setBackground(text);
    return range;
}

} // namespace

void PlainTextArea::fontChanged()
{
    const QFontMetricsF metrics(m_font);
    // The band holds the font's whole height and its leading, as a line of
    // the font laid out alone takes, so the font's own glyphs are never cut.
    m_rowHeight = qMax(1, int(std::ceil(metrics.height() + qMax<qreal>(0, metrics.leading()))));
    m_fontAscent = metrics.ascent();
    m_spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    // Tab stops every half inch on the screen, whatever the font.
    m_tabStop = viewport()->logicalDpiX() / 2.0;
    m_marks.setFont(m_font);
    m_advances.clear();
    viewport()->setFont(m_font);
    m_layouts.clear();
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(qMax(1, int(metrics.averageCharWidth() * 4)));
    measureWidestRows();
    ensureCaretVisible();
    viewport()->update();
}

// The layout of a row, made afresh only when the row's text (or the input
// method's composition in it) is no longer what it was laid out with. A row
// that only moved, as the rows behind a typed key do, keeps its layout.
const PlainTextArea::RowLayout &PlainTextArea::rowLayout(qsizetype index) const
{
    const TextRows::Row row = m_rows.row(index);
    const QString text = textBetween(row.start, row.end);
    const bool shown = composing() && m_caret >= row.start && m_caret <= row.end && caretRow() == index;
    const int preeditAt = shown ? int(m_caret - row.start) : -1;
    const QString preedit = shown ? m_composition.text : QString();
    const QList<QTextLayout::FormatRange> formats = shown ? m_composition.formats : QList<QTextLayout::FormatRange>();
    if (RowLayout *cached = m_layouts.find(index); cached && cached->text == text && cached->lastOfLine == row.lastOfLine
        && cached->preeditAt == preeditAt && cached->preedit == preedit && cached->preeditFormats == formats) {
        cached->start = row.start;
        return *cached;
    }

    const ControlMarks::Display display = m_marks.display(text, preeditAt, int(preedit.size()));
    auto layout = layOut(display, preeditAt, preedit, formats);
    const QList<ControlMarks::Cell> marks = display.formats.isEmpty()
        ? QList<ControlMarks::Cell>()
        : m_marks.place(text, layout->lineAt(0), preeditAt, int(preedit.size()));

    // A row in view wider than the rows measured widens the range.
    const qreal width = rowWidth(*layout);
    if (width > m_scrollWidth) {
        auto *self = const_cast<PlainTextArea *>(this);
        self->noteRowWidth(row.start, row.end, width);
        self->updateScrollBars();
    }
    return m_layouts.insert(index, RowLayout{row.start, text, row.lastOfLine, preeditAt, preedit, formats, layout, marks},
                            text.size() + preedit.size());
}

// A row's text as shown, in one line, with the input method's composition
// at `preeditAt` when there is one.
std::shared_ptr<QTextLayout> PlainTextArea::layOut(const ControlMarks::Display &display, int preeditAt,
                                                   const QString &preedit,
                                                   const QList<QTextLayout::FormatRange> &formats) const
{
    auto layout = std::make_shared<QTextLayout>(display.text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(m_tabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> shownFormats = display.formats;
    if (preeditAt >= 0) {
        layout->setPreeditArea(preeditAt, preedit);
        // The input method's formats count from the composition's start.
        for (QTextLayout::FormatRange mark : formats) {
            mark.start += preeditAt;
            shownFormats.append(mark);
        }
    }
    if (!shownFormats.isEmpty())
        layout->setFormats(shownFormats);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    layout->endLayout();
    // The baseline stands at the font's ascent from the top of the band
    // however tall the fonts standing in for some characters are: the line
    // grows upwards past the band, and its box, where the layout draws the
    // selection, still covers the band (short of it by a fraction of a
    // pixel at worst, when a stand-in font has less leading).
    line.setPosition(QPointF(0, m_fontAscent - line.ascent()));
    return layout;
}

// How wide a row laid out is, with room for the caret after it.
qreal PlainTextArea::rowWidth(const QTextLayout &layout) const
{
    return layout.lineAt(0).naturalTextWidth() + kCaretWidth;
}

bool PlainTextArea::RowLayout::isRightToLeft() const
{
    const Qt::LayoutDirection direction = layout->textOption().textDirection();
    return direction == Qt::LayoutDirectionAuto ? text.isRightToLeft() : direction == Qt::RightToLeft;
}

qsizetype PlainTextArea::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

qsizetype PlainTextArea::visibleRows() const
{
    return qMax(1, viewport()->height() / m_rowHeight);
}

void PlainTextArea::updateScrollBars()
{
    const qsizetype rows = m_rows.count();
    // Rows past the end of the scroll bar's range cannot be scrolled to.
    verticalScrollBar()->setRange(0, BoundedInt(qMax<qsizetype>(0, rows - visibleRows())));
    verticalScrollBar()->setPageStep(int(visibleRows()));
    const int width = viewport()->width();
    QScrollBar *sideways = horizontalScrollBar();
    // Typing at the end of the widest row widens the range an eighth of the
    // view ahead rather than a key at a time, since every change of the
    // range repaints the scroll bar and the frame around the view.
    const int needed = qMax(0, int(std::ceil(m_scrollWidth)) + kIndent - width);
    const int ahead = width / 8;
    if (needed == 0 || needed > sideways->maximum() || needed < sideways->maximum() - ahead)
        sideways->setRange(0, needed > sideways->maximum() ? needed + ahead : needed);
    sideways->setPageStep(width);
}

void PlainTextArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setPen(m_textColor);
    const qsizetype first = firstVisibleRow() + event->rect().top() / m_rowHeight;
    const qsizetype last = qMin(m_rows.count() - 1, firstVisibleRow() + event->rect().bottom() / m_rowHeight);
    const qreal left = kIndent - horizontalScrollBar()->value();
    const qsizetype selectionFrom = selectionStart();
    const qsizetype selectionTo = selectionFrom + selectionLength();
    const QPalette colors = palette();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // Control characters' boxes are dimmer than the text, not to be taken
    // for it.
    const QColor markColor = blend(m_textColor, m_backColor, 0.6);

    for (qsizetype index = first; index <= last; ++index) {
        const RowLayout &row = rowLayout(index);
        const qreal y = (index - firstVisibleRow()) * m_rowHeight;
        const qsizetype rowEnd = row.start + row.text.size();
        // A row paints only its band: a glyph taller than the font is cut
        // at the edge rather than drawn over a neighbour, which a later
        // paint of that neighbour alone would leave half erased.
        painter.setClipRect(QRect(0, int(y), viewport()->width(), m_rowHeight) & event->rect());

        QList<QTextLayout::FormatRange> selections;
        if (selectionFrom < rowEnd && selectionTo > row.start) {
            QTextLayout::FormatRange selected;
            // The composition at the caret is no part of the selection.
            selected.start = row.shownOffset(qMax(selectionFrom, row.start), int(row.preedit.size()));
            selected.length = row.shownOffset(qMin(selectionTo, rowEnd), 0) - selected.start;
            selected.format.setBackground(colors.brush(group, QPalette::Highlight));
            selected.format.setForeground(colors.brush(group, QPalette::HighlightedText));
            selections.append(selected);
        }
        const bool caretHere = hasFocus() && m_caretShown && m_composition.caretShown && caretRow() == index;
        const bool blockCaret = caretHere && overwriteMode() && m_composition.text.isEmpty();
        if (blockCaret && m_caret < rowEnd) {
            const qsizetype end = qMin(TextClusters::endAfter(m_buffer, m_caret), rowEnd);
            selections.append(reversed(int(m_caret - row.start), int(end - m_caret), m_textColor, m_backColor));
        }
        row.layout->draw(&painter, QPointF(left, y), selections);
        m_marks.paint(&painter, QPointF(left, y), m_rowHeight, row.text, row.marks,
                      int(qBound(row.start, selectionFrom, rowEnd) - row.start),
                      int(qBound(row.start, selectionTo, rowEnd) - row.start), markColor,
                      colors.color(group, QPalette::HighlightedText));

        // A selected line break shows as a space's width of selection.
        if (row.lastOfLine && selectionFrom <= rowEnd && selectionTo > rowEnd) {
            const qreal x = left + row.layout->lineAt(0).naturalTextWidth();
            painter.fillRect(QRectF(x, y, m_spaceWidth, m_rowHeight), colors.brush(group, QPalette::Highlight));
        }
        // Carets span the band, not the height of the font at them.
        if (blockCaret && m_caret >= rowEnd) {
            const qreal x = left + row.layout->lineAt(0).cursorToX(int(m_caret - row.start));
            painter.fillRect(QRectF(row.isRightToLeft() ? x - m_spaceWidth : x, y, m_spaceWidth, m_rowHeight),
                             m_textColor);
        } else if (caretHere && !blockCaret) {
            const qreal x = row.layout->lineAt(0).cursorToX(row.shownOffset(m_caret, m_composition.caret));
            painter.fillRect(QRectF(left + x, y, kCaretWidth, m_rowHeight), m_textColor);
        }
    }
    painter.setClipping(false);
    paintDropCaret(painter);
}

void PlainTextArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PlainTextArea::scrollContentsBy(int, int)
{
    viewport()->update();
    informInputMethod(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

// On a screen of another resolution the tab stops, a length on the screen,
// are set anew.
bool PlainTextArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal && viewport()->logicalDpiX() / 2.0 != m_tabStop)
        fontChanged();
    return QAbstractScrollArea::viewportEvent(event);
}

void PlainTextArea::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
        viewport()->update();
}

qreal PlainTextArea::caretX() const
{
    const RowLayout &row = rowLayout(caretRow());
    return row.layout->lineAt(0).cursorToX(row.shownOffset(m_caret, m_composition.caret));
}

void PlainTextArea::ensureCaretVisible()
{
    ensureVisible(caretRow(), caretX());
}

void PlainTextArea::ensureVisible(qsizetype row, qreal x)
{
    QScrollBar *vertical = verticalScrollBar();
    if (row < vertical->value())
        vertical->setValue(BoundedInt(row));
    else if (row >= vertical->value() + visibleRows())
        vertical->setValue(BoundedInt(row - visibleRows() + 1));

    // Sideways the view jumps by a third of its width, as plain editors do,
    // rather than creeping along with every character.
    x += kIndent;
    QScrollBar *horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    if (x < horizontal->value() + kIndent)
        horizontal->setValue(qMax(0, int(x) - width / 3));
    else if (x + kCaretWidth > horizontal->value() + width)
        horizontal->setValue(qMin(horizontal->maximum(), int(x) - width + width / 3));
}

QRect PlainTextArea::characterRect(qsizetype position) const
{
    const qsizetype index = position == m_caret ? caretRow() : m_rows.rowOf(position);
    const RowLayout &row = rowLayout(index);
    const QTextLine line = row.layout->lineAt(0);
    const int offset = row.shownOffset(position, m_composition.caret);
    const qreal x = line.cursorToX(offset);
    const qreal next = offset < row.shownLength() ? line.cursorToX(offset + 1) : x + m_spaceWidth;
    // A row millions of rows away stands far off the area, not wrapped round
    // into it.
    const int y = BoundedCoordinate((index - firstVisibleRow()) * m_rowHeight);
    return QRect(int(x) + kIndent - horizontalScrollBar()->value(), y, qMax(1, int(next - x)), m_rowHeight);
}

qsizetype PlainTextArea::positionInRow(qsizetype index, qreal x) const
{
    const RowLayout &row = rowLayout(index);
    return row.positionOf(row.layout->lineAt(0).xToCursor(x));
}

qsizetype PlainTextArea::rowAt(QPoint point) const
{
    return qBound<qsizetype>(0, firstVisibleRow() + std::floor(qreal(point.y()) / m_rowHeight), m_rows.count() - 1);
}

qsizetype PlainTextArea::positionAt(QPoint point) const
{
    return positionInRow(rowAt(point), point.x() - kIndent + horizontalScrollBar()->value());
}

// The end first, so that the start shows where both do not fit.
void PlainTextArea::scrollToRange(qsizetype from, qsizetype to)
{
    for (const qsizetype position : {to, from}) {
        const qsizetype shown = qBound<qsizetype>(0, position, m_buffer.size());
        const qsizetype index = shown == m_caret ? caretRow() : m_rows.rowOf(shown);
        const RowLayout &row = rowLayout(index);
        ensureVisible(index, row.layout->lineAt(0).cursorToX(row.shownOffset(shown, m_composition.caret)));
    }
}

void PlainTextArea::restartCaretBlink()
{
    m_caretShown = true;
    const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && interval > 0)
        m_caretTimer.start(interval, this);
    else
        m_caretTimer.stop();
}

void PlainTextArea::updateRow(qsizetype row)
{
    viewport()->update(QRect(0, BoundedCoordinate((row - firstVisibleRow()) * m_rowHeight), viewport()->width(), m_rowHeight));
}

// The caret moved: it shows at once, and screen readers and input methods
// follow it.
void PlainTextArea::updateCaret()
{
    m_gapTimer.start(0, this);
    restartCaretBlink();
    viewport()->update();
    TextAreaAccessible::selectionMoved(this);
    informInputMethod();
}
