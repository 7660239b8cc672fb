#include "TextRows.h"

#include "TextClusters.h"

#include <QChar>

#include <algorithm>
#include <iterator>

namespace {

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || (unit >= 0x80 && QChar::isSpace(unit));
}

} // namespace

bool TextRows::replaced(qsizetype from, qsizetype removed, qsizetype inserted, bool atRowEnd)
{
    if (m_stale)
        return true;
    // The lines the edit touched, as TextBuffer finds their starts again:
    // from the one holding the unit in front of the edit to the one holding
    // the unit after it. The lines behind them only move.
    const qsizetype lineDelta = m_buffer.lineCount() - m_lines;
    const qsizetype unitDelta = inserted - removed;
    const qsizetype firstLine = m_buffer.lineOf(qMax<qsizetype>(from - 1, 0));
    const qsizetype lastLine = m_buffer.lineOf(qMin(from + inserted + 1, m_buffer.size()));
    const auto byLine = [](const LongLine &longLine, qsizetype line) { return longLine.line < line; };
    const auto first = std::lower_bound(m_longLines.begin(), m_longLines.end(), firstLine, byLine);
    auto past = first;
    while (past != m_longLines.end() && past->line <= lastLine - lineDelta)
        ++past;

    // The lines are walked, not looked up one by one: a paste may bring
    // millions.
    LongLines fresh;
    m_buffer.forEachLine(firstLine, lastLine, [&](qsizetype line, qsizetype lineStart, qsizetype next) {
        const qsizetype lineEnd = m_buffer.lineEnd(line, next);
        std::vector<qsizetype> seams;
        if (line == firstLine && first != past && first->line == firstLine) {
            // The seams in front of the edit stay; those behind it moved
            // with their text, and stay unless the row of the edit no
            // longer fits between its start and the first of them.
            const std::vector<qsizetype> &old = first->seams;
            const auto edited = std::lower_bound(old.cbegin(), old.cend(), from - lineStart);
            std::vector<qsizetype> later;
            // Text put at the end of a row stays there: the seam goes behind it.
            if (atRowEnd && edited != old.cend() && *edited == from - lineStart && from + inserted < lineEnd)
                later.push_back(from - lineStart + inserted);
            for (auto seam = std::upper_bound(edited, old.cend(), from + removed - lineStart); seam != old.cend(); ++seam) {
                if (lineStart + *seam + unitDelta < lineEnd)
                    later.push_back(*seam + unitDelta);
            }
            seams = seamsOf(line, std::vector<qsizetype>(old.cbegin(), edited), later);
        } else if (lineStart > from + inserted) {
            // A line that starts behind the edit (past the break that ends
            // the edited line) is as it was.
            const auto old = std::find_if(first, past, [&](const LongLine &longLine) {
                return longLine.line == line - lineDelta;
            });
            if (old != past)
                seams = std::move(old->seams);
        } else if (lineEnd - lineStart > kRowLength) {
            seams = seamsOf(line);
        }
        if (!seams.empty())
            fresh.push_back(LongLine{line, std::move(seams), 0});
    });
    const auto kept = m_longLines.erase(first, past);
    const auto added = m_longLines.insert(kept, std::make_move_iterator(fresh.begin()),
                                          std::make_move_iterator(fresh.end()));
    std::for_each(added + qsizetype(fresh.size()), m_longLines.end(),
                  [lineDelta](LongLine &longLine) { longLine.line += lineDelta; });
    const qsizetype extraRows = m_extraRows;
    countExtraRowsFrom(added);
    m_lines = m_buffer.lineCount();
    return lineDelta != 0 || m_extraRows != extraRows;
}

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
    const std::vector<qsizetype> *seams = nullptr;
    if (next != m_longLines.cbegin()) {
        const LongLine &longLine = *(next - 1);
        const qsizetype first = longLine.line + longLine.extraBefore;
        const qsizetype extra = qsizetype(longLine.seams.size());
        if (index <= first + extra) {
            line = longLine.line;
            row = index - first;
            seams = &longLine.seams;
        } else {
            line = index - (longLine.extraBefore + extra);
        }
    }
    const qsizetype lineStart = m_buffer.lineStart(line);
    const bool last = !seams || row == qsizetype(seams->size());
    return Row{line, row == 0 ? lineStart : lineStart + (*seams)[size_t(row - 1)],
               last ? m_buffer.lineEnd(line) : lineStart + (*seams)[size_t(row)], last};
}

qsizetype TextRows::rowOf(qsizetype position, bool atRowEnd) const
{
    update();
    const qsizetype line = m_buffer.lineOf(position);
    const auto longLine = longLineAt(line);
    if (longLine == m_longLines.cend())
        return firstRowOf(line);
    const std::vector<qsizetype> &seams = longLine->seams;
    const qsizetype offset = position - m_buffer.lineStart(line);
    qsizetype row = std::upper_bound(seams.cbegin(), seams.cend(), offset) - seams.cbegin();
    if (atRowEnd && row > 0 && seams[size_t(row - 1)] == offset)
        --row;
    return line + longLine->extraBefore + row;
}

std::vector<TextRows::Row> TextRows::longestRows(qsizetype from, qsizetype to, qsizetype count) const
{
    update();
    std::vector<Row> longest;
    const auto length = [](const Row &row) { return row.end - row.start; };
    const auto shorterThanAll = [&](qsizetype units) {
        return qsizetype(longest.size()) == count && units <= length(longest.back());
    };
    const auto consider = [&](const Row &row) {
        if (shorterThanAll(length(row)))
            return;
        longest.insert(std::upper_bound(longest.begin(), longest.end(), row,
                                        [&](const Row &a, const Row &b) { return length(a) > length(b); }),
                       row);
        if (qsizetype(longest.size()) > count)
            longest.pop_back();
    };

    const qsizetype firstLine = m_buffer.lineOf(from);
    const qsizetype lastLine = m_buffer.lineOf(to);
    auto longLine = std::lower_bound(m_longLines.cbegin(), m_longLines.cend(), firstLine,
                                     [](const LongLine &longLine, qsizetype line) { return longLine.line < line; });
    const qsizetype lastOfText = m_buffer.lineCount() - 1;
    m_buffer.forEachLine(firstLine, lastLine, [&](qsizetype line, qsizetype lineStart, qsizetype next) {
        const auto lineEnd = [&] { return m_buffer.lineEnd(line, next); };
        if (longLine == m_longLines.cend() || longLine->line != line) {
            // The distance to the next line's start, less the one unit at
            // least of the break in front of it, bounds the length without
            // reading the text: the many lines as long as the longest ones
            // found are passed over unread.
            if (!shorterThanAll(next - lineStart - (line < lastOfText ? 1 : 0)))
                consider(Row{line, lineStart, lineEnd(), true});
            return;
        }
        // Only the rows of a long line that reach into the stretch.
        const std::vector<qsizetype> &seams = longLine->seams;
        const qsizetype rows = qsizetype(seams.size()) + 1;
        const auto seamAt = [&](qsizetype row) { return lineStart + seams[size_t(row)]; };
        const qsizetype firstRow = std::lower_bound(seams.cbegin(), seams.cend(), from - lineStart) - seams.cbegin();
        const qsizetype lastRow = std::upper_bound(seams.cbegin(), seams.cend(), to - lineStart) - seams.cbegin();
        for (qsizetype row = firstRow; row <= lastRow && row < rows; ++row) {
            const bool last = row + 1 == rows;
            consider(Row{line, row == 0 ? lineStart : seamAt(row - 1), last ? lineEnd() : seamAt(row), last});
        }
        ++longLine;
    });
    return longest;
}

void TextRows::update() const
{
    if (!m_stale)
        return;
    m_stale = false;
    m_longLines.clear();
    const qsizetype lines = m_buffer.lineCount();
    m_buffer.forEachLine(0, lines - 1, [&](qsizetype line, qsizetype start, qsizetype next) {
        // The distance to the next line's start bounds the length cheaply.
        if (next - start <= kRowLength)
            return;
        if (std::vector<qsizetype> seams = seamsOf(line); !seams.empty())
            m_longLines.push_back(LongLine{line, std::move(seams), 0});
    });
    countExtraRowsFrom(m_longLines.begin());
    m_lines = lines;
}

TextRows::LongLines::const_iterator TextRows::longLineAt(qsizetype line) const
{
    const auto found = std::lower_bound(m_longLines.cbegin(), m_longLines.cend(), line,
                                        [](const LongLine &longLine, qsizetype value) { return longLine.line < value; });
    return found != m_longLines.cend() && found->line == line ? found : m_longLines.cend();
}

void TextRows::countExtraRowsFrom(LongLines::iterator from) const
{
    qsizetype extra = 0;
    if (from != m_longLines.begin()) {
        const LongLine &before = *(from - 1);
        extra = before.extraBefore + qsizetype(before.seams.size());
    }
    for (auto longLine = from; longLine != m_longLines.end(); ++longLine) {
        longLine->extraBefore = extra;
        extra += qsizetype(longLine->seams.size());
    }
    m_extraRows = extra;
}

qsizetype TextRows::firstRowOf(qsizetype line) const
{
    const auto next = std::lower_bound(m_longLines.cbegin(), m_longLines.cend(), line,
                                       [](const LongLine &longLine, qsizetype value) { return longLine.line < value; });
    return line + (next == m_longLines.cend() ? m_extraRows : next->extraBefore);
}

std::vector<qsizetype> TextRows::seamsOf(qsizetype line, std::vector<qsizetype> kept,
                                         const std::vector<qsizetype> &later) const
{
    const qsizetype lineStart = m_buffer.lineStart(line);
    const qsizetype lineEnd = m_buffer.lineEnd(line);
    std::vector<qsizetype> seams = std::move(kept);
    auto next = later.cbegin();
    for (qsizetype start = seams.empty() ? lineStart : lineStart + seams.back();;) {
        // A row that still ends at a seam behind the edit keeps it, and the
        // rows after it stay, while its length stays near a row's.
        next = std::upper_bound(next, later.cend(), start - lineStart);
        if (next != later.cend()) {
            const qsizetype end = lineStart + *next;
            const qsizetype length = end - start;
            if (length > kRowLength - kBlankReach && length <= kRowLength + kRowSlack
                && TextClusters::startAtOrBefore(m_buffer, end, start, lineEnd) == end) {
                seams.insert(seams.end(), next, later.cend());
                break;
            }
        }
        const qsizetype end = rowEnd(start, lineEnd);
        if (end >= lineEnd)
            break;
        seams.push_back(end - lineStart);
        start = end;
    }
    return seams;
}

// A row ends after the last blank within kBlankReach of its full length,
// else at the last cluster boundary within it. Only a cluster longer than
// the units read around the seam (no real text has one) is parted, and
// then never inside a surrogate pair.
qsizetype TextRows::rowEnd(qsizetype start, qsizetype lineEnd) const
{
    if (lineEnd - start <= kRowLength)
        return lineEnd;
    const qsizetype limit = start + kRowLength;
    for (qsizetype end = limit; end > limit - kBlankReach; --end) {
        if (isBlank(m_buffer.at(end - 1)) && TextClusters::startAtOrBefore(m_buffer, end, start, lineEnd) == end)
            return end;
    }
    if (const qsizetype end = TextClusters::startAtOrBefore(m_buffer, limit, start, lineEnd); end > start)
        return end;
    return QChar::isHighSurrogate(m_buffer.at(limit - 1)) && QChar::isLowSurrogate(m_buffer.at(limit)) ? limit - 1
                                                                                                       : limit;
}

