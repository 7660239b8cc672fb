// The sideways scroll range of the text area: the width of the widest row
// of the whole text, whether or not it was ever in view.
//
// Measuring every row with the font would cost as much as laying out the
// whole text, so only the rows longest in units are measured: the widest
// row of a text is nearly always among them. With a proportional font, tabs
// or wide characters, a row a little shorter in units may be wider than all
// of them; such a row widens the range as soon as it is laid out in view.
#include "PlainTextArea.h"

#include <QTextLayout>

namespace {

// How many of the longest rows are measured.
constexpr qsizetype kMeasuredRows = 8;
// How long after an edit that shrank the widest row the whole text is
// looked through again, so that erasing in it costs nothing per key.
constexpr int kRemeasureDelay = 300;

} // namespace

// The longest rows of the whole text measured, and the rows in view as
// they were laid out where they are still what the text holds (none after
// a new text or font).
void PlainTextArea::measureWidestRows()
{
    m_widthTimer.stop();
    m_scrollWidth = 0;
    m_widestStart = m_widestEnd = -1;
    for (const TextRows::Row &row : m_rows.longestRows(0, m_buffer.size(), kMeasuredRows))
        measureRow(row);
    m_layouts.forEach([this](qsizetype index, const RowLayout &row) {
        const TextRows::Row now = index < m_rows.count() ? m_rows.row(index) : TextRows::Row{};
        if (now.start == row.start && textBetween(now.start, now.end) == row.text)
            noteRowWidth(row.start, now.end, rowWidth(*row.layout));
    });
    updateScrollBars();
}

// After an edit: only the rows that hold the new text are measured. When
// the edit touched the widest row and left it narrower, the range stays
// until the whole text is measured again a moment later.
void PlainTextArea::widthAfterEdit(qsizetype from, qsizetype removed, qsizetype inserted)
{
    const qreal before = m_scrollWidth;
    const bool touched = m_widestStart >= 0 && m_widestEnd >= from && m_widestStart <= from + removed;
    if (touched) {
        m_scrollWidth = 0;
        m_widestStart = m_widestEnd = -1;
    } else if (m_widestStart > from + removed) {
        m_widestStart += inserted - removed;
        m_widestEnd += inserted - removed;
    }
    for (const TextRows::Row &row : m_rows.longestRows(from, from + inserted, kMeasuredRows))
        measureRow(row);
    if (touched && m_scrollWidth < before) {
        m_scrollWidth = before;
        m_widthTimer.start(kRemeasureDelay, this);
    }
    updateScrollBars();
}

// Through the layout cache: the row an edit measures is the one the caret
// and the next paint show, laid out once for all three.
void PlainTextArea::measureRow(const TextRows::Row &row)
{
    const RowLayout &laidOut = rowLayout(m_rows.rowOf(row.start));
    noteRowWidth(row.start, row.end, rowWidth(*laidOut.layout));
}

// A row measured or laid out: the range grows to hold it.
void PlainTextArea::noteRowWidth(qsizetype start, qsizetype end, qreal width)
{
    if (width <= m_scrollWidth)
        return;
    m_scrollWidth = width;
    m_widestStart = start;
    m_widestEnd = end;
}
