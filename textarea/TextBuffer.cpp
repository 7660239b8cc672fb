#include "TextBuffer.h"

#include "HugePages.h"
#include "LineBreakScan.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cstring>
#include <type_traits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The most room a text just assigned or loaded keeps for typing: what a user
// types and pastes at first, without adding to the memory a large file takes
// at once.
constexpr qsizetype kMaximumLoadGap = 512 * 1024;
// The units a narrow text is widened for reading at a time.
constexpr qsizetype kReadPiece = 64 * 1024;
// The units a long edit goes through between two tellings of its progress.
constexpr qsizetype kEditStretch = EditProgress::kProgressStep;

// The room to leave when the gap runs out in a text of `size` units: a share
// of the text, so that filling gap after gap copies the text a bounded number
// of times per unit typed.
qsizetype grownGap(qsizetype size)
{
    return qMax(qsizetype(64 * 1024), size / 8);
}

bool fitsInBytes(QLatin1StringView)
{
    return true;
}

bool fitsInBytes(QStringView text)
{
    // One pass that the compiler runs many units at a time.
    const char16_t *units = text.utf16();
    char16_t all = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        all |= units[i];
    return all < 0x100;
}

void narrowInto(uchar *to, QStringView text)
{
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = uchar(from[i]);
}

void widenInto(char16_t *to, const uchar *from, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        to[i] = from[i];
}

#ifdef Q_OS_LINUX
size_t mappedBytes(size_t bytes)
{
    return bytes < 2 * kHugePageBytes ? 0 : (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}
#endif

} // namespace

TextBuffer::Storage TextBuffer::allocate(size_t bytes)
{
#ifdef Q_OS_LINUX
    if (const size_t mapped = mappedBytes(bytes)) {
        void *block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        madvise(block, mapped, MADV_HUGEPAGE);
        return Storage(static_cast<char *>(block), Release{mapped});
    }
#endif
    // Left uninitialised: the text is written over it at once.
    return Storage(new char[bytes], Release{bytes});
}

void TextBuffer::Release::operator()(char *data) const
{
#ifdef Q_OS_LINUX
    if (const size_t mapped = mappedBytes(bytes)) {
        munmap(data, mapped);
        return;
    }
#endif
    delete[] data;
}

QString TextBuffer::mid(qsizetype from, qsizetype length, EditProgress *progress) const
{
    const qsizetype to = qBound<qsizetype>(0, from + qMax<qsizetype>(length, 0), m_size);
    from = qBound<qsizetype>(0, from, to);
    length = to - from;
    QString text(length, Qt::Uninitialized);
    AdviseHugePages(text.data(), size_t(length) * sizeof(char16_t));
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype done = 0; done < length; done += kEditStretch) {
        const qsizetype stretch = qMin(kEditStretch, length - done);
        copyOut(from + done, from + done + stretch, out + done);
        if (progress)
            progress->advance(stretch * EditProgress::kWrite);
    }
    return text;
}

UnitText TextBuffer::copy(qsizetype from, qsizetype length, EditProgress *progress) const
{
    const qsizetype to = qBound<qsizetype>(0, from + qMax<qsizetype>(length, 0), m_size);
    from = qBound<qsizetype>(0, from, to);
    length = to - from;
    bool fits = true;
    forEachSide(from, to, [&](auto side, qsizetype) { fits = fits && fitsInBytes(side); });
    if (!fits)
        return UnitText(mid(from, length, progress));
    QByteArray bytes(length, Qt::Uninitialized);
    AdviseHugePages(bytes.data(), size_t(length));
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    for (qsizetype done = 0; done < length; done += kEditStretch) {
        const qsizetype stretch = qMin(kEditStretch, length - done);
        forEachSide(from + done, from + done + stretch, [&](auto side, qsizetype start) {
            if constexpr (std::is_same_v<decltype(side), QStringView>)
                narrowInto(out + start - from, side);
            else
                std::memcpy(out + start - from, side.data(), size_t(side.size()));
        });
        if (progress)
            progress->advance(stretch * EditProgress::kWrite);
    }
    return UnitText(std::move(bytes));
}

void TextBuffer::copyOut(qsizetype from, qsizetype to, char16_t *out) const
{
    forEachSide(from, to, [&](auto side, qsizetype start) {
        if constexpr (std::is_same_v<decltype(side), QStringView>)
            std::memcpy(out + start - from, side.utf16(), size_t(side.size()) * sizeof(char16_t));
        else
            widenInto(out + start - from, reinterpret_cast<const uchar *>(side.data()), side.size());
    });
}

bool TextBuffer::holdsAt(qsizetype from, QStringView text) const
{
    return holdsUnitsAt(from, text);
}

bool TextBuffer::holdsAt(qsizetype from, QLatin1StringView text) const
{
    return holdsUnitsAt(from, text);
}

template<typename View>
bool TextBuffer::holdsUnitsAt(qsizetype from, View text) const
{
    if (from < 0 || from + text.size() > m_size)
        return false;
    bool same = true;
    forEachSide(from, from + text.size(), [&](auto side, qsizetype start) {
        same = same && text.sliced(start - from, side.size()).compare(side) == 0;
    });
    return same;
}

bool TextBuffer::holdsAt(qsizetype from, qsizetype source, qsizetype length) const
{
    if (from == source)
        return from >= 0 && from + length <= m_size;
    bool same = true;
    qsizetype compared = from;
    read(source, source + length, [&](QStringView piece) {
        same = same && holdsAt(compared, piece);
        compared += piece.size();
    });
    return same && compared == from + length;
}

// A CR LF, a lone CR or a lone LF is seen from its units, and a pair the
// stretch's ends part counts as the lone unit the stretch holds of it.
bool TextBuffer::breaksAre(qsizetype from, qsizetype to, QStringView lineBreak) const
{
    from = qBound<qsizetype>(0, from, m_size);
    to = qBound(from, to, m_size);
    const bool pairs = lineBreak == u"\r\n";
    bool same = true;
    forEachSide(from, to, [&](auto side, qsizetype start) {
        ForEachBreakUnit(unitsOf(side), 0, side.size(), [&](qsizetype i) {
            const qsizetype position = start + i;
            const char16_t unit = at(position);
            if (!pairs)
                same = same && unit == lineBreak[0].unicode();
            else if (unit == u'\r')
                same = same && position + 1 < to && at(position + 1) == u'\n';
            else
                same = same && position > from && at(position - 1) == u'\r';
        });
    });
    return same;
}

bool TextBuffer::operator==(const TextBuffer &other) const
{
    if (m_size != other.m_size)
        return false;
    bool same = true;
    qsizetype compared = 0;
    other.read(0, other.m_size, [&](QStringView piece) {
        same = same && holdsAt(compared, piece);
        compared += piece.size();
    });
    return same;
}

bool TextBuffer::contains(char16_t unit) const
{
    if ((m_builtBreaks & kBreaksKnown) && (unit == u'\r' || unit == u'\n'))
        return m_builtBreaks & (unit == u'\r' ? kBuiltCr : kBuiltLf);
    bool found = false;
    forEachSide(0, m_size, [&](auto side, qsizetype) { found = found || side.contains(QChar(unit)); });
    return found;
}

void TextBuffer::read(qsizetype from, qsizetype to, const std::function<void(QStringView piece)> &use) const
{
    from = qBound<qsizetype>(0, from, m_size);
    to = qBound(from, to, m_size);
    if (m_wide) {
        // A surrogate pair that the gap parts goes in a piece of its own.
        const char16_t *data = units<char16_t>();
        const bool parted = from < m_gapStart && m_gapStart < to && QChar::isHighSurrogate(data[m_gapStart - 1])
                            && QChar::isLowSurrogate(data[m_gapStart + gapLength()]);
        const qsizetype split = parted ? m_gapStart - 1 : m_gapStart;
        if (from < split)
            use(QStringView(data + from, qMin(to, split) - from));
        if (parted) {
            const char16_t pair[] = {data[m_gapStart - 1], data[m_gapStart + gapLength()]};
            use(QStringView(pair, 2));
        }
        const qsizetype after = qMax(from, parted ? m_gapStart + 1 : m_gapStart);
        if (after < to)
            use(QStringView(data + after + gapLength(), to - after));
        return;
    }
    QString piece(qMin(kReadPiece, to - from), Qt::Uninitialized);
    for (qsizetype start = from; start < to; start += kReadPiece) {
        const qsizetype length = qMin(kReadPiece, to - start);
        copyOut(start, start + length, reinterpret_cast<char16_t *>(piece.data()));
        use(QStringView(piece).first(length));
    }
}

void TextBuffer::readWhole(const std::function<void(const QString &text)> &use) const
{
    if (!m_wide || m_editing) {
        use(mid(0, m_size));
        return;
    }
    moveGapTo(m_size);
    use(QString::fromRawData(reinterpret_cast<const QChar *>(units<char16_t>()), m_size));
}

qsizetype TextBuffer::find(QStringView pattern, qsizetype from, FindDirection direction,
                           Qt::CaseSensitivity caseSensitivity) const
{
    const bool down = direction == FindDirection::Down;
    // An empty pattern is found where the search begins, within the text.
    if (pattern.isEmpty())
        return down ? (from > m_size ? -1 : qMax<qsizetype>(from, 0)) : (from < 0 ? -1 : qMin(from, m_size));

    // The two sides of the gap are searched where they lie. A match across
    // the gap is searched in a copy of the units around it: a pattern
    // matches at most two units of the text for each of its own.
    qsizetype found = -1;
    const auto take = [&](qsizetype at) {
        if (found < 0 || (down ? at < found : at > found))
            found = at;
    };
    forEachSide(0, m_size, [&](auto side, qsizetype start) {
        if (const qsizetype at = FindInText(side, pattern, from - start, direction, caseSensitivity); at >= 0)
            take(start + at);
    });
    const qsizetype reach = 2 * pattern.size();
    if (m_gapStart > 0 && m_gapStart < m_size) {
        const qsizetype start = qMax<qsizetype>(0, m_gapStart - reach + 1);
        const QString across = mid(start, qMin(m_size, m_gapStart + reach - 1) - start);
        // Only a match that begins in front of the gap is one across it; any
        // behind it was found on its side.
        const qsizetype at = FindInText(across, pattern, from - start, direction, caseSensitivity);
        if (at >= 0 && start + at < m_gapStart)
            take(start + at);
    }
    return found;
}

bool TextBuffer::moveGapToward(qsizetype position, qsizetype most) const
{
    if (m_editing)
        return false;
    position = qBound<qsizetype>(0, position, m_size);
    moveGapTo(position < m_gapStart ? qMax(position, m_gapStart - most) : qMin(position, m_gapStart + most));
    return m_gapStart == position;
}

void TextBuffer::assign(QStringView text)
{
    // Built aside: running out of memory leaves the text as it was.
    TextBuffer fresh;
    fresh.reserve(text.size());
    fresh.append(text);
    *this = std::move(fresh);
}

// What is left of the gap after the last piece is the room for the first
// edits: without it the first key typed would copy the whole text into a
// larger block.
void TextBuffer::reserve(qsizetype units)
{
    const qsizetype gap = qMin(grownGap(m_size + units), kMaximumLoadGap);
    if (m_size > 0) {
        reserveGap(units + gap);
        return;
    }
    // An empty text is built behind its gap, so that it ends where its
    // storage ends: the caret of a text just loaded is at its start, and the
    // first edits there find the gap in place rather than moving the whole
    // text to it. Whatever room the storage has beyond what was asked for
    // goes to the gap.
    const size_t width = unitBytes();
    Storage data = allocate(size_t(units + gap) * width);
    m_capacity = qsizetype(data.get_deleter().bytes / width) - units;
    m_data = std::move(data);
    m_gapStart = 0;
}

void TextBuffer::append(QStringView piece)
{
    if (!m_wide && !fitsInBytes(piece))
        widen(m_capacity);
    appendUnits(piece.size(), [&](qsizetype at) {
        if (m_wide)
            std::memcpy(units<char16_t>() + at, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
        else
            narrowInto(units<uchar>() + at, piece);
    });
}

void TextBuffer::append(QLatin1StringView piece)
{
    const auto *bytes = reinterpret_cast<const uchar *>(piece.data());
    appendUnits(piece.size(), [&](qsizetype at) {
        if (m_wide)
            widenInto(units<char16_t>() + at, bytes, piece.size());
        else
            std::memcpy(units<uchar>() + at, bytes, size_t(piece.size()));
    });
}

template<typename Write>
void TextBuffer::appendUnits(qsizetype count, Write &&write)
{
    const qsizetype from = m_size;
    if (m_gapStart == 0 && room() - m_capacity >= count) {
        // Behind the text, which lies after the gap: a text being built.
        write(m_capacity);
        m_capacity += count;
    } else {
        moveGapTo(m_size);
        if (gapLength() < count)
            reserveGap(qMax(count, m_size / 2));
        write(m_size);
        m_gapStart = m_size + count;
    }
    m_size += count;
    // A CR that ended the text so far ended its line; with an LF after it,
    // the pair does.
    if (from > 0 && count > 0 && at(from - 1) == u'\r' && at(from) == u'\n')
        m_lines.removeLast();
    indexLinesFrom(from);
}

// The units an edit puts in from outside, two bytes or a byte each: scanned
// for whether they fit in a byte, narrowed into a one-byte text or widened
// into a two-byte one.
template<typename View>
class TextBuffer::OutsideUnits
{
public:
    explicit OutsideUnits(View text) : m_text(text) {}

    qsizetype size() const { return m_text.size(); }
    // Whether every unit fits in a byte, found stretch by stretch.
    template<typename Advance>
    bool fitInBytes(Advance &&advance) const
    {
        bool fits = true;
        for (qsizetype done = 0; done < m_text.size(); done += kEditStretch) {
            const qsizetype stretch = qMin(kEditStretch, m_text.size() - done);
            fits = fits && fitsInBytes(m_text.sliced(done, stretch));
            advance(stretch * EditProgress::kRead);
        }
        return fits;
    }
    char16_t at(qsizetype i) const { return unitsOf(m_text)[i]; }
    void writeTo(TextBuffer &buffer, qsizetype index, qsizetype from, qsizetype count) const
    {
        buffer.writeUnits(index, m_text.sliced(from, count));
    }
    // Calls found(i) for each CR and LF of the units from `from` to `to`.
    template<typename Found>
    void forEachBreakUnit(qsizetype from, qsizetype to, Found &&found) const
    {
        ForEachBreakUnit(unitsOf(m_text), from, to, found);
    }

private:
    View m_text;
};

// A stretch of the buffer's own text put in again: copied where it lies, at
// the text's width, and read only before the text changes, wherever the
// stretch lies against the edit and the gap.
class TextBuffer::OwnUnits
{
public:
    OwnUnits(const TextBuffer &buffer, qsizetype from, qsizetype length)
        : m_buffer(buffer)
        , m_from(from)
        , m_length(length)
    {
    }

    qsizetype size() const { return m_length; }
    template<typename Advance>
    bool fitInBytes(Advance &&) const
    {
        return true;
    }
    char16_t at(qsizetype i) const { return m_buffer.at(m_from + i); }
    // The stretch's units may lie on both sides of the gap, and the last
    // step writes over removed units a stretch that overlaps them may still
    // hold: each side is moved as a whole, in front of the gap first.
    void writeTo(TextBuffer &buffer, qsizetype index, qsizetype from, qsizetype count) const
    {
        const size_t width = buffer.unitBytes();
        buffer.forEachSide(m_from + from, m_from + from + count, [&](auto side, qsizetype start) {
            std::memmove(buffer.m_data.get() + size_t(index + start - m_from - from) * width, unitsOf(side),
                         size_t(side.size()) * width);
        });
    }
    template<typename Found>
    void forEachBreakUnit(qsizetype from, qsizetype to, Found &&found) const
    {
        m_buffer.forEachSide(m_from + from, m_from + to, [&](auto side, qsizetype start) {
            const qsizetype offset = start - m_from;
            ForEachBreakUnit(unitsOf(side), 0, side.size(), [&](qsizetype i) { found(offset + i); });
        });
    }

private:
    const TextBuffer &m_buffer;
    qsizetype m_from;
    qsizetype m_length;
};

void TextBuffer::replace(qsizetype from, qsizetype length, QStringView text, EditProgress *progress)
{
    replaceWith(from, length, OutsideUnits<QStringView>(text), progress);
}

void TextBuffer::replace(qsizetype from, qsizetype length, QLatin1StringView text, EditProgress *progress)
{
    replaceWith(from, length, OutsideUnits<QLatin1StringView>(text), progress);
}

void TextBuffer::replaceWithCopy(qsizetype from, qsizetype length, qsizetype source, qsizetype sourceLength,
                                 EditProgress *progress)
{
    source = qBound<qsizetype>(0, source, m_size);
    sourceLength = qBound<qsizetype>(0, sourceLength, m_size - source);
    replaceWith(from, length, OwnUnits(*this, source, sourceLength), progress);
}

// Everything an edit may fail at, and all of its long work, comes before
// anything shows: the storage it needs is taken, the new units go into the
// gap and the lines they start are indexed while the text is still as it
// was. The last step copies no more than the units over the removed ones in
// front of the gap and takes no memory.
template<typename Units>
void TextBuffer::replaceWith(qsizetype from, qsizetype length, const Units &text, EditProgress *progress)
{
    const QScopedValueRollback<bool> editing(m_editing, true);
    const auto advance = [progress](qsizetype work) {
        if (progress)
            progress->advance(work);
    };
    makeRoomFor(text.size(), m_wide || text.fitInBytes(advance), progress);

    // The gap goes to the place within the removed units nearest to it, so
    // it moves the least; the new units from that place on go into the gap
    // at once.
    const qsizetype place = qBound(from, m_gapStart, from + length);
    for (qsizetype left = qAbs(m_gapStart - place); left > 0; left -= kEditStretch) {
        moveGapTo(m_gapStart < place ? qMin(place, m_gapStart + kEditStretch) : qMax(place, m_gapStart - kEditStretch));
        advance(qMin(left, kEditStretch) * EditProgress::kRead);
    }
    const qsizetype inFront = qMin(text.size(), place - from);
    for (qsizetype done = inFront; done < text.size(); done += kEditStretch) {
        const qsizetype stretch = qMin(kEditStretch, text.size() - done);
        text.writeTo(*this, from + done, done, stretch);
        advance(stretch * EditProgress::kWrite);
    }

    // Line starts from the edit up to one unit past it are found afresh: a
    // CR in front of the edit may pair with an LF it brings, an LF after it
    // with a CR it leaves at its end. The line holding the unit in front of
    // the edit has no start after that unit, so the scan begins at the edit.
    const qsizetype delta = text.size() - length;
    const qsizetype newSize = m_size + delta;
    const qsizetype end = from + text.size();
    const auto unitAt = [&](qsizetype position) -> char16_t {
        return position < from ? at(position) : position < end ? text.at(position - from) : at(position - delta);
    };
    const auto startsLine = [&](qsizetype position) {
        const char16_t last = unitAt(position - 1);
        return last == u'\n' || (last == u'\r' && (position == newSize || unitAt(position) != u'\n'));
    };
    // The new starts go to the index as the scan finds them: a paste of
    // millions of lines keeps no list of them.
    const qsizetype scanEnd = qMin(end + 1, newSize);
    const auto forEachNewStart = [&](const std::function<void(qsizetype)> &found) {
        if (from >= 1 && startsLine(from))
            found(from);
        for (qsizetype stretch = 0; stretch + 1 < text.size(); stretch += kEditStretch) {
            const qsizetype stretchEnd = qMin(stretch + kEditStretch, text.size() - 1);
            text.forEachBreakUnit(stretch, stretchEnd, [&](qsizetype i) {
                if (text.at(i) == u'\n' || text.at(i + 1) != u'\n')
                    found(from + i + 1);
            });
            advance((stretchEnd - stretch) * EditProgress::kIndex);
        }
        for (qsizetype position = qMax(end, from + 1); position <= scanEnd; ++position) {
            if (startsLine(position))
                found(position);
        }
    };
    const qsizetype firstLine = lineOf(qMax<qsizetype>(from - 1, 0));
    m_lines.replace(firstLine + 1, lineOf(from + length + 1) + 1, forEachNewStart, delta);

    text.writeTo(*this, from, 0, inFront);
    m_gapStart = end;
    m_size = newSize;
    m_builtBreaks = 0;
}

// A copy of the text's own units needs no scan for their width.
qsizetype TextBuffer::replaceWork(qsizetype from, qsizetype length, qsizetype inserted, bool copy) const
{
    const qsizetype place = qBound(from, m_gapStart, from + length);
    const qsizetype inFront = qMin(inserted, place - from);
    return (m_wide || copy ? 0 : inserted * EditProgress::kRead) + growthWork(inserted)
           + (qAbs(m_gapStart - place) + inFront) * EditProgress::kRead + (inserted - inFront) * EditProgress::kWrite
           + inserted * EditProgress::kIndex;
}

void TextBuffer::writeUnits(qsizetype index, QStringView text)
{
    if (m_wide)
        std::memcpy(units<char16_t>() + index, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    else
        narrowInto(units<uchar>() + index, text);
}

void TextBuffer::writeUnits(qsizetype index, QLatin1StringView text)
{
    if (m_wide)
        widenInto(units<char16_t>() + index, unitsOf(text), text.size());
    else
        std::memcpy(units<uchar>() + index, text.data(), size_t(text.size()));
}

qsizetype TextBuffer::lineEnd(qsizetype line) const
{
    return lineEnd(line, line + 1 < lineCount() ? lineStart(line + 1) : m_size);
}

qsizetype TextBuffer::lineEnd(qsizetype line, qsizetype next) const
{
    return line + 1 < lineCount() ? next - breakBefore(next) : next;
}

qsizetype TextBuffer::breakBefore(qsizetype position) const
{
    position = qMin(position, m_size);
    if (position <= 0)
        return 0;
    const char16_t last = at(position - 1);
    if (last == u'\n')
        return position >= 2 && at(position - 2) == u'\r' ? 2 : 1;
    return last == u'\r' ? 1 : 0;
}

void TextBuffer::moveGapTo(qsizetype position) const
{
    char *data = m_data.get();
    const size_t width = unitBytes();
    const size_t gap = size_t(gapLength()) * width;
    if (position < m_gapStart)
        std::memmove(data + size_t(position) * width + gap, data + size_t(position) * width,
                     size_t(m_gapStart - position) * width);
    else if (position > m_gapStart)
        std::memmove(data + size_t(m_gapStart) * width, data + size_t(m_gapStart) * width + gap,
                     size_t(position - m_gapStart) * width);
    m_gapStart = position;
}

// Widening is found out only by the scan, and then its work joins the
// estimate.
void TextBuffer::makeRoomFor(qsizetype count, bool fits, EditProgress *progress)
{
    const qsizetype growth = growthWork(count);
    if (!fits) {
        if (progress)
            progress->replan(m_size * EditProgress::kWrite);
        widen(gapLength() >= count ? m_capacity : m_size + qMax(count, grownGap(m_size)));
    } else {
        reserveGap(count);
    }
    if (progress)
        progress->advance(growth + (fits ? 0 : m_size * EditProgress::kWrite));
}

// A gap too small grows where the storage is mapped, and the units behind
// it go to the new end, in memory fresh to them.
qsizetype TextBuffer::growthWork(qsizetype inserted) const
{
    return gapLength() < inserted ? (m_size - m_gapStart) * EditProgress::kWrite : 0;
}

void TextBuffer::reserveGap(qsizetype length)
{
    if (gapLength() >= length)
        return;
    const qsizetype capacity = qMax(m_size + qMax(length, grownGap(m_size)), room());
    const size_t width = unitBytes();
    // The gap keeps its place: the units after it move to the new end.
    const qsizetype after = m_size - m_gapStart;
    if (growInPlace(size_t(capacity) * width)) {
        std::memmove(m_data.get() + size_t(capacity - after) * width, m_data.get() + size_t(m_capacity - after) * width,
                     size_t(after) * width);
        m_capacity = capacity;
        return;
    }
    Storage data = allocate(size_t(capacity) * width);
    std::memcpy(data.get(), m_data.get(), size_t(m_gapStart) * width);
    std::memcpy(data.get() + size_t(capacity - after) * width, m_data.get() + size_t(m_capacity - after) * width,
                size_t(after) * width);
    m_data = std::move(data);
    m_capacity = capacity;
}

bool TextBuffer::growInPlace(size_t bytes)
{
#ifdef Q_OS_LINUX
    const size_t oldMapped = mappedBytes(m_data.get_deleter().bytes);
    if (oldMapped && mappedBytes(bytes)) {
        void *grown = mremap(m_data.get(), oldMapped, mappedBytes(bytes), MREMAP_MAYMOVE);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        m_data.release();
        m_data = Storage(static_cast<char *>(grown), Release{mappedBytes(bytes)});
        return true;
    }
#else
    Q_UNUSED(bytes);
#endif
    return false;
}

// A large text is widened where it lies: its mapping grows, and the units
// are spread out from the end, a stretch at a time through a small copy, so
// no unit is overwritten before it is read. The memory at the peak is the
// wide text's alone. Elsewhere the units are copied into a new block.
void TextBuffer::widen(qsizetype capacity)
{
    const qsizetype after = m_size - m_gapStart;
    const size_t bytes = size_t(qMax(capacity, room())) * sizeof(char16_t);
    if (growInPlace(bytes)) {
        const uchar *narrow = units<uchar>();
        char16_t *wide = units<char16_t>();
        uchar stretch[4096];
        const auto spread = [&](qsizetype from, qsizetype to, qsizetype count) {
            for (qsizetype done = count; done > 0;) {
                const qsizetype length = qMin<qsizetype>(done, sizeof stretch);
                done -= length;
                std::memcpy(stretch, narrow + from + done, size_t(length));
                widenInto(wide + to + done, stretch, length);
            }
        };
        spread(m_capacity - after, capacity - after, after);
        spread(0, 0, m_gapStart);
        m_capacity = capacity;
        m_wide = true;
        return;
    }
    Storage data = allocate(bytes);
    char16_t *wide = reinterpret_cast<char16_t *>(data.get());
    widenInto(wide, units<uchar>(), m_gapStart);
    widenInto(wide + capacity - after, units<uchar>() + m_capacity - after, after);
    m_data = std::move(data);
    m_capacity = capacity;
    m_wide = true;
}

void TextBuffer::indexLinesFrom(qsizetype from)
{
    const qsizetype shift = from < m_gapStart ? 0 : gapLength();
    withUnits([&](const auto *data) {
        const auto *text = data + shift;
        ForEachBreakUnit(text, from, m_size, [&](qsizetype i) {
            m_builtBreaks |= text[i] == '\n' ? kBuiltLf : kBuiltCr;
            if (text[i] == '\n' || i + 1 == m_size || text[i + 1] != '\n')
                m_lines.append(i + 1);
        });
    });
}
