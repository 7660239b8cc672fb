#include "TextBuffer.h"

#include <algorithm>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The least room a text keeps for typing, and the least a gap grows by.
constexpr qsizetype kMinimumGap = 64 * 1024;
// The most room a text just assigned or loaded keeps for typing (1 MB): what
// a user types and pastes at first, without adding to the memory a large file
// takes at once.
constexpr qsizetype kMaximumLoadGap = 512 * 1024;

// The room to leave when the gap runs out in a text of `size` units: a share
// of the text, so that filling gap after gap copies the text a bounded number
// of times per unit typed.
qsizetype grownGap(qsizetype size)
{
    return qMax(kMinimumGap, size / 8);
}

#ifdef Q_OS_LINUX
constexpr size_t kHugePage = 2 * 1024 * 1024;

size_t mappedBytes(qsizetype capacity)
{
    const size_t bytes = size_t(capacity) * sizeof(char16_t);
    return bytes < 2 * kHugePage ? 0 : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
#endif

} // namespace

TextBuffer::Storage TextBuffer::allocateUnits(qsizetype capacity)
{
#ifdef Q_OS_LINUX
    if (const size_t bytes = mappedBytes(capacity)) {
        void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            madvise(block, bytes, MADV_HUGEPAGE);
            return Storage(static_cast<char16_t *>(block), Release{capacity});
        }
    }
#endif
    // Left uninitialised: the text is written over it at once.
    return Storage(new char16_t[size_t(capacity)], Release{capacity});
}

void TextBuffer::Release::operator()(char16_t *data) const
{
#ifdef Q_OS_LINUX
    if (const size_t bytes = mappedBytes(capacity)) {
        munmap(data, bytes);
        return;
    }
#endif
    delete[] data;
}

TextBuffer::TextBuffer()
    : m_data(allocateUnits(kMinimumGap))
    , m_capacity(kMinimumGap)
    , m_lineStarts(1, 0)
{
}

QString TextBuffer::mid(qsizetype from, qsizetype length) const
{
    QString text(length, Qt::Uninitialized);
    const qsizetype before = qBound<qsizetype>(0, m_gapStart - from, length);
    std::memcpy(static_cast<void *>(text.data()), m_data.get() + from, size_t(before) * sizeof(char16_t));
    std::memcpy(static_cast<void *>(text.data() + before), m_data.get() + from + before + gapLength(),
                size_t(length - before) * sizeof(char16_t));
    return text;
}

bool TextBuffer::holdsAt(qsizetype from, QStringView text) const
{
    if (from < 0 || from + text.size() > m_size)
        return false;
    const qsizetype before = qBound<qsizetype>(0, m_gapStart - from, text.size());
    return QStringView(m_data.get() + from, before) == text.first(before)
        && QStringView(m_data.get() + from + before + gapLength(), text.size() - before) == text.sliced(before);
}

QStringView TextBuffer::view() const
{
    moveGapTo(m_size);
    return QStringView(m_data.get(), m_size);
}

void TextBuffer::assign(QStringView text)
{
    // Built aside: running out of memory leaves the text as it was.
    TextBuffer fresh;
    fresh.reserve(text.size());
    fresh.append(text);
    *this = std::move(fresh);
}

// The pieces go in front of the gap, so what is left of the gap after the
// last one is the room for the first edits: without it the first key typed
// would copy the whole text into a larger block.
void TextBuffer::reserve(qsizetype units)
{
    reserveGap(units + qMin(grownGap(m_size + units), kMaximumLoadGap));
}

void TextBuffer::append(QStringView piece)
{
    moveGapTo(m_size);
    if (gapLength() < piece.size())
        reserveGap(qMax(piece.size(), m_size / 2));
    const qsizetype from = m_size;
    std::memcpy(m_data.get() + from, piece.data(), size_t(piece.size()) * sizeof(char16_t));
    m_size += piece.size();
    m_gapStart = m_size;
    // A CR that ended the text so far ended its line; with an LF after it,
    // the pair does.
    if (from > 0 && m_data[from - 1] == u'\r' && !piece.isEmpty() && piece.front() == u'\n')
        m_lineStarts.pop_back();
    indexLinesFrom(from);
}

void TextBuffer::replace(qsizetype from, qsizetype length, QStringView text)
{
    // Line starts from the edit up to one unit past it are found afresh: a
    // CR in front of the edit may pair with an LF it brings, an LF after it
    // with a CR it leaves at its end. The line holding the unit in front of
    // the edit has no start after that unit, so the scan begins at the edit.
    const qsizetype firstLine = lineOf(qMax<qsizetype>(from - 1, 0));
    const qsizetype oldEnd = from + length + 1;
    const qsizetype delta = text.size() - length;

    // All the memory the edit takes is taken before anything changes, so an
    // edit that runs out of it leaves the text as it was. The new text and
    // the unit on either side of it hold at most one line start per line
    // break, plus two.
    reserveGap(text.size());
    std::vector<qsizetype> found;
    found.reserve(size_t(text.count(u'\n') + text.count(u'\r') + 2));
    if (const size_t needed = m_lineStarts.size() + found.capacity(); needed > m_lineStarts.capacity())
        m_lineStarts.reserve(qMax(needed, 2 * m_lineStarts.capacity()));

    moveGapTo(from + length);
    m_gapStart = from;
    std::memcpy(m_data.get() + from, text.data(), size_t(text.size()) * sizeof(char16_t));
    m_gapStart += text.size();
    m_size += delta;

    const auto scanFrom = m_lineStarts.begin() + firstLine + 1;
    const auto after = std::upper_bound(scanFrom, m_lineStarts.end(), oldEnd);
    std::for_each(after, m_lineStarts.end(), [delta](qsizetype &start) { start += delta; });
    const qsizetype scanEnd = qMin(from + text.size() + 1, m_size);
    for (qsizetype position = qMax<qsizetype>(from, 1); position <= scanEnd; ++position) {
        if (lineStartsAt(position))
            found.push_back(position);
    }
    const auto kept = m_lineStarts.erase(scanFrom, after);
    m_lineStarts.insert(kept, found.cbegin(), found.cend());
}

qsizetype TextBuffer::lineEnd(qsizetype line) const
{
    if (line + 1 >= lineCount())
        return m_size;
    const qsizetype next = lineStart(line + 1);
    return next - breakBefore(next);
}

qsizetype TextBuffer::lineOf(qsizetype position) const
{
    const auto next = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), position);
    return (next - m_lineStarts.cbegin()) - 1;
}

qsizetype TextBuffer::breakBefore(qsizetype position) const
{
    if (position <= 0)
        return 0;
    const char16_t last = at(position - 1);
    if (last == u'\n')
        return position >= 2 && at(position - 2) == u'\r' ? 2 : 1;
    return last == u'\r' ? 1 : 0;
}

void TextBuffer::moveGapTo(qsizetype position) const
{
    char16_t *data = m_data.get();
    const qsizetype gap = gapLength();
    if (position < m_gapStart)
        std::memmove(data + position + gap, data + position, size_t(m_gapStart - position) * sizeof(char16_t));
    else if (position > m_gapStart)
        std::memmove(data + m_gapStart, data + m_gapStart + gap, size_t(position - m_gapStart) * sizeof(char16_t));
    m_gapStart = position;
}

void TextBuffer::reserveGap(qsizetype length)
{
    if (gapLength() >= length)
        return;
    const qsizetype capacity = m_size + qMax(length, grownGap(m_size));
    Storage data = allocateUnits(capacity);
    // The gap keeps its place: each side of it is copied once.
    const qsizetype after = m_size - m_gapStart;
    std::memcpy(data.get(), m_data.get(), size_t(m_gapStart) * sizeof(char16_t));
    std::memcpy(data.get() + capacity - after, m_data.get() + m_capacity - after, size_t(after) * sizeof(char16_t));
    m_data = std::move(data);
    m_capacity = capacity;
}

// A line starts after an LF, and after a CR that no LF follows.
bool TextBuffer::lineStartsAt(qsizetype position) const
{
    const char16_t last = at(position - 1);
    return last == u'\n' || (last == u'\r' && (position == m_size || at(position) != u'\n'));
}

void TextBuffer::indexLinesFrom(qsizetype from)
{
    const char16_t *data = m_data.get();
    for (qsizetype i = from; i < m_size; ++i) {
        const char16_t unit = data[i];
        if (unit > u'\r')
            continue;
        if (unit == u'\n' || (unit == u'\r' && (i + 1 == m_size || data[i + 1] != u'\n')))
            m_lineStarts.push_back(i + 1);
    }
}
