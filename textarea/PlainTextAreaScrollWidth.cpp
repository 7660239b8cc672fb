// The sideways scroll range of the text area: the width of the widest row
// of the whole text, whether or not it was ever in view.
//
// Measuring every row with the font at once would cost as much as laying
// out the whole text, so only the rows longest in units are measured then:
// the widest row of a text is nearly always among them. With a proportional
// font, tabs or wide characters, a row shorter in units may be wider than
// all of them; the rows that hold a tab, a control character or a
// character beyond Latin-1 are looked through in idle time, a slice at a
// time, and a row laid out in view widens the range too.
#include "PlainTextArea.h"

#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QTextLayout>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// How many of the longest rows are measured.
constexpr qsizetype kMeasuredRows = 8;
// How long after an edit that shrank the widest row the whole text is
// looked through again, so that erasing in it costs nothing per key.
constexpr int kRemeasureDelay = 300;
// How long one slice of the look through the rows lasts before the area
// takes its events again, and how many units it searches between two
// glances at the clock.
constexpr int kScanSlice = 4;
constexpr qsizetype kScanStretch = 1024 * 1024;
// Room for kerning above the sum of a row's advances.
constexpr qreal kKerning = 1.02;

// The sum of the advances of `count` units, 0 for a unit the table does
// not measure, and whether every unit has one. A plain loop over the units
// where they lie, with no copy.
template<typename Unit>
std::pair<qreal, bool> sumOfAdvances(const Unit *units, qsizetype count, const std::vector<qreal> &advances)
{
    qreal width = 0;
    bool unmeasured = false;
    for (qsizetype i = 0; i < count; ++i) {
        const qreal advance = units[i] < advances.size() ? advances[units[i]] : 0;
        width += advance;
        unmeasured |= advance == 0;
    }
    return {width, !unmeasured};
}

// Whether a unit can make its row wider than its units' count of letters
// would: a tab, a control character (shown as a box) or a unit beyond
// Latin-1 (wide characters, emoji, other scripts).
template<typename Unit>
bool widensRow(Unit unit)
{
    const unsigned value = unit;
    const bool control = (value < 0x20 && value != u'\n' && value != u'\r') || (value >= 0x7F && value < 0xA0);
    if constexpr (sizeof(Unit) > 1)
        return control || value >= 0x100;
    return control;
}

// The offset of the first such unit, or `count`. Sixteen bytes of units
// are tested at a time where the processor can, as the line breaks are
// looked for: a text of plain letters is passed at the speed of memory.
template<typename Unit>
qsizetype firstWideningUnit(const Unit *units, qsizetype count)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    qsizetype i = 0;
#if defined(__SSE2__)
    constexpr qsizetype kPerBlock = qsizetype(sizeof(__m128i) / sizeof(Unit));
    const __m128i zero = _mm_setzero_si128();
    const auto same = [](__m128i block, unsigned value) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_cmpeq_epi8(block, _mm_set1_epi8(char(value)));
        else
            return _mm_cmpeq_epi16(block, _mm_set1_epi16(short(value)));
    };
    // Whether each unit is at most `most`; and each unit less `first`,
    // wrapping round, so that a range of values is one such test.
    const auto atMost = [&](__m128i block, unsigned most) {
        if constexpr (sizeof(Unit) == 1)
            return same(_mm_subs_epu8(block, _mm_set1_epi8(char(most))), 0);
        else
            return same(_mm_subs_epu16(block, _mm_set1_epi16(short(most))), 0);
    };
    const auto less = [](__m128i block, unsigned first) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_sub_epi8(block, _mm_set1_epi8(char(first)));
        else
            return _mm_sub_epi16(block, _mm_set1_epi16(short(first)));
    };
    for (; i + kPerBlock <= count; i += kPerBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i breaks = _mm_or_si128(same(block, '\n'), same(block, '\r'));
        __m128i widening = _mm_or_si128(_mm_andnot_si128(breaks, atMost(block, 0x1F)), atMost(less(block, 0x7F), 0x20));
        if constexpr (sizeof(Unit) == 2)
            widening = _mm_or_si128(widening, _mm_xor_si128(_mm_cmpeq_epi16(_mm_srli_epi16(block, 8), zero),
                                                            _mm_cmpeq_epi16(zero, zero)));
        if (_mm_movemask_epi8(widening) != 0)
            break;
    }
#endif
    for (; i < count; ++i) {
        if (widensRow(units[i]))
            return i;
    }
    return count;
}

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
    m_scanTimer.start(0, this);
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

// The look through the rows goes on where it was in the text after an
// edit. Rows of new text it has passed are looked through again when the
// edit measured only some of them.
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
        m_scanTimer.start(0, this);
}

// One slice of the look. A row of Latin-1 letters alone is about as wide
// as its count of units makes it, which the longest rows measured already
// tell; the look goes from one unit that can widen its row to the next,
// and only such a row is measured: from its characters' advances where
// they tell, else laid out.
void PlainTextArea::scanRowWidths()
{
    if (m_advances.empty()) {
        const QFontMetricsF metrics(m_font);
        m_advances.assign(256, 0);
        for (char16_t unit = 0x20; unit < 0x100; ++unit) {
            if (unit < 0x7F || unit >= 0xA0)
                m_advances[unit] = metrics.horizontalAdvance(QChar(unit));
        }
        // A tab takes a whole stop at most.
        m_advances[u'\t'] = m_tabStop;
        m_widestAdvance = *std::max_element(m_advances.cbegin(), m_advances.cend());
    }
    const QDeadlineTimer slice(kScanSlice);
    const qsizetype size = m_buffer.size();
    qsizetype position = m_scanFrom;
    while (position < size && !slice.hasExpired()) {
        const qsizetype end = qMin(size, position + kScanStretch);
        qsizetype found = end;
        m_buffer.forEachSide(position, end, [&found, end](auto side, qsizetype start) {
            if (found == end)
                found = start + firstWideningUnit(TextBuffer::unitsOf(side), side.size());
        });
        if (found == end) {
            position = end;
            continue;
        }
        const TextRows::Row row = m_rows.row(m_rows.rowOf(found));
        if (widthAtMost(row) > m_scrollWidth) {
            // Laid out apart from the rows in view, and let go at once.
            const auto layout = layOut(m_marks.display(textBetween(row.start, row.end), -1, 0));
            noteRowWidth(row.start, row.end, rowWidth(*layout));
        }
        position = qMax(row.end, found + 1);
    }
    if (position < size) {
        m_scanFrom = position;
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
// character shown as a box). A row too short to pass the range even with
// the widest advance of all costs no read.
qreal PlainTextArea::widthAtMost(const TextRows::Row &row) const
{
    const qreal widest = qreal(row.end - row.start) * m_widestAdvance * kKerning + 2;
    if (widest <= m_scrollWidth)
        return widest;
    qreal width = 0;
    bool measurable = true;
    m_buffer.forEachSide(row.start, row.end, [&](auto side, qsizetype) {
        const auto [sum, measured] = sumOfAdvances(TextBuffer::unitsOf(side), side.size(), m_advances);
        width += sum;
        measurable = measurable && measured;
    });
    return measurable ? width * kKerning + 2 : std::numeric_limits<qreal>::infinity();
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
