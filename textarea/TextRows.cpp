#include "TextRows.h"

#include <QChar>

#include <algorithm>

qsizetype TextRows::count() const
{
    update();
    return m_buffer.lineCount() + m_extraRows;
}

TextRows::Row TextRows::row(qsizetype index) const
{
    update();
    // The last long line that starts at or before the row.
    const auto next = std::upper_bound(m_longLines.cbegin(), m_longLines.cend(), index,
                                       [](qsizetype row, const LongLine &longLine) {
                                           return row < longLine.line + longLine.extraBefore;
                                       });
    qsizetype line = index;
    qsizetype row = 0;
    qsizetype rows = 1;
    if (next != m_longLines.cbegin()) {
        const LongLine &longLine = *(next - 1);
        const qsizetype first = longLine.line + longLine.extraBefore;
        if (index < first + longLine.rows) {
            line = longLine.line;
            row = index - first;
            rows = longLine.rows;
        } else {
            line = index - (longLine.extraBefore + longLine.rows - 1);
        }
    }
    const bool last = row + 1 == rows;
    return Row{line, rowStart(line, row), last ? m_buffer.lineEnd(line) : rowStart(line, row + 1), last};
}

qsizetype TextRows::rowOf(qsizetype position) const
{
    update();
    const qsizetype line = m_buffer.lineOf(position);
    qsizetype row = qMin((position - m_buffer.lineStart(line)) / kRowLength, rowsOf(line) - 1);
    if (row > 0 && position < rowStart(line, row))
        --row;
    return firstRowOf(line) + row;
}

void TextRows::update() const
{
    if (!m_stale)
        return;
    m_stale = false;
    m_longLines.clear();
    m_extraRows = 0;
    const qsizetype lines = m_buffer.lineCount();
    for (qsizetype line = 0; line < lines; ++line) {
        // The distance to the next line's start bounds the length cheaply.
        const qsizetype next = line + 1 < lines ? m_buffer.lineStart(line + 1) : m_buffer.size();
        if (next - m_buffer.lineStart(line) <= kRowLength)
            continue;
        const qsizetype rows = rowsOf(line);
        if (rows > 1) {
            m_longLines.push_back(LongLine{line, rows, m_extraRows});
            m_extraRows += rows - 1;
        }
    }
}

qsizetype TextRows::rowsOf(qsizetype line) const
{
    const qsizetype end = m_buffer.lineEnd(line);
    const qsizetype rows = qMax<qsizetype>(1, (end - m_buffer.lineStart(line) + kRowLength - 1) / kRowLength);
    // A surrogate pair that ends the line across the last seam leaves
    // nothing for a last row.
    return rows > 1 && rowStart(line, rows - 1) >= end ? rows - 1 : rows;
}

// Rows are kRowLength units apart; a seam that would part a surrogate pair
// moves past it.
qsizetype TextRows::rowStart(qsizetype line, qsizetype row) const
{
    const qsizetype start = m_buffer.lineStart(line) + row * kRowLength;
    if (row > 0 && QChar::isHighSurrogate(m_buffer.at(start - 1)) && QChar::isLowSurrogate(m_buffer.at(start)))
        return start + 1;
    return start;
}

qsizetype TextRows::firstRowOf(qsizetype line) const
{
    const auto next = std::lower_bound(m_longLines.cbegin(), m_longLines.cend(), line,
                                       [](const LongLine &longLine, qsizetype value) { return longLine.line < value; });
    return line + (next == m_longLines.cend() ? m_extraRows : next->extraBefore);
}
