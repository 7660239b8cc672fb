// The sideways scroll range of the text area: the width of the widest row
// of the whole text, whether or not it was ever in view.
//
// Measuring every row with the font at once would cost as much as laying
// out the whole text, so only the rows longest in units are measured then:
// the widest row of a text is nearly always among them. With a proportional
// font, tabs or wide characters, a row shorter in units may be wider than
// all of them; the rows are looked through for one in idle time, a slice
// at a time, and a row laid out in view widens the range too.
#include "PlainTextArea.h"

#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QTextLayout>

#include <limits>

namespace {

// How many of the longest rows are measured.
constexpr qsizetype kMeasuredRows = 8;
// How long after an edit that shrank the widest row the whole text is
// looked through again, so that erasing in it costs nothing per key.
constexpr int kRemeasureDelay = 300;
// How long the area is idle (no edit, no new text) before the rows are
// looked through, and how long one look lasts before the area takes its
// events again.
constexpr int kScanPause = 300;
constexpr int kScanSlice = 4;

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
    m_scanFrom = 0;
    m_scanTimer.start(kScanPause, this);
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
    scanAfterEdit(from, removed, inserted);
}

// The look through the rows waits while the user edits, and goes on where
// it was in the text. Rows of new text it has passed are looked through
// again when the edit measured only some of them.
void PlainTextArea::scanAfterEdit(qsizetype from, qsizetype removed, qsizetype inserted)
{
    const bool manyRows = m_rows.rowOf(from + inserted) - m_rows.rowOf(from) >= kMeasuredRows;
    if (m_scanFrom > from + removed)
        m_scanFrom += inserted - removed;
    else if (m_scanFrom > from)
        m_scanFrom = from + inserted;
    if (manyRows && (m_scanFrom < 0 || m_scanFrom > from))
        m_scanFrom = from;
    if (m_scanFrom >= 0)
        m_scanTimer.start(kScanPause, this);
}

// One slice of the look: each row is laid out only when the advances of its
// characters could make it wider than the range, so most rows of a text
// cost a read of their units.
void PlainTextArea::scanRowWidths()
{
    if (m_advances.empty()) {
        const QFontMetricsF metrics(m_font);
        m_advances.assign(256, 0);
        for (char16_t unit = 0x20; unit < 0x100; ++unit) {
            if (unit < 0x7F || unit >= 0xA0)
                m_advances[unit] = metrics.horizontalAdvance(QChar(unit));
        }
    }
    const QDeadlineTimer slice(kScanSlice);
    const qsizetype rows = m_rows.count();
    qsizetype index = m_rows.rowOf(m_scanFrom);
    for (; index < rows && !slice.hasExpired(); ++index) {
        const TextRows::Row row = m_rows.row(index);
        if (widthAtMost(row) <= m_scrollWidth)
            continue;
        // Laid out apart from the rows in view, and let go at once.
        const auto layout = layOut(m_marks.display(textBetween(row.start, row.end), -1, 0));
        noteRowWidth(row.start, row.end, rowWidth(*layout));
    }
    if (index < rows) {
        m_scanFrom = m_rows.row(index).start;
        m_scanTimer.start(0, this);
    } else {
        m_scanFrom = -1;
        m_scanTimer.stop();
    }
    updateScrollBars();
}

// As wide as a row can be from its characters' advances, a tab taking a
// whole stop, with room for kerning; without bound for a row with a
// character only its layout can measure (beyond Latin-1, a control
// character shown as a box).
qreal PlainTextArea::widthAtMost(const TextRows::Row &row) const
{
    qreal width = 0;
    bool measurable = true;
    m_buffer.read(row.start, row.end, [&](QStringView piece) {
        for (const QChar character : piece) {
            const char16_t unit = character.unicode();
            const qreal advance = unit == u'\t' ? m_tabStop : unit < 0x100 ? m_advances[unit] : 0;
            width += advance;
            measurable = measurable && advance > 0;
        }
    });
    return measurable ? width * 1.02 + 2 : std::numeric_limits<qreal>::infinity();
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
