#pragma once

#include "EditProgress.h"
#include "LineStarts.h"
#include "TextFind.h"
#include "UnitText.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <utility>

// The text of the text area as UTF-16 units in a gap buffer, with the start
// of every line. Typing moves the gap to the caret once and then costs
// nothing more than the characters typed; the line starts follow each edit
// with a scan of the edited stretch only.
//
// A text whose every unit fits in a byte (ASCII and Latin-1, which most
// files are) is stored one byte a unit; the first wider unit makes the whole
// text two bytes a unit, once. Positions are UTF-16 units either way.
//
// A line ends at CR LF, at a lone LF or at a lone CR; the break belongs to
// the line it ends.
//
// Reads never reach past the text: a position or a stretch asked for outside
// it is taken as far as the text has it.
class TextBuffer
{
public:
    TextBuffer() = default;

    qsizetype size() const { return m_size; }
    // The units the text can grow to before its storage is taken anew.
    qsizetype capacity() const { return m_capacity; }
    // Whether the text is stored two bytes a unit.
    bool isWide() const { return m_wide; }
    // The unit at `position`, or 0 outside the text.
    char16_t at(qsizetype position) const
    {
        if (position < 0 || position >= m_size)
            return 0;
        const qsizetype index = position < m_gapStart ? position : position + gapLength();
        return m_wide ? units<char16_t>()[index] : units<uchar>()[index];
    }
    // A copy of the units from `from` on; a long one tells its progress,
    // kWrite for each unit.
    QString mid(qsizetype from, qsizetype length, EditProgress *progress = nullptr) const;
    // The same at the width the units need: a byte a unit from a one-byte
    // text, and from a two-byte one where every unit of the stretch fits.
    UnitText copy(qsizetype from, qsizetype length, EditProgress *progress = nullptr) const;
    // Whether the units from `from` on are those of `text`, compared where
    // they lie: nothing is copied and the gap stays where it is.
    bool holdsAt(qsizetype from, QStringView text) const;
    bool holdsAt(qsizetype from, QLatin1StringView text) const;
    // The same for the text's own `length` units from `source`.
    bool holdsAt(qsizetype from, qsizetype source, qsizetype length) const;
    // Whether every line break from `from` to `to` is `lineBreak`.
    bool breaksAre(qsizetype from, qsizetype to, QStringView lineBreak) const;
    bool operator==(const TextBuffer &other) const;
    bool operator!=(const TextBuffer &other) const { return !(*this == other); }
    // Whether the text holds the unit. For a CR or an LF in a text built by
    // assigning or appending, the indexing of its lines has already told.
    bool contains(char16_t unit) const;

    // Hands the units from `from` to `to` to `use` in pieces, in order; a
    // piece never ends inside a surrogate pair and is valid during its call
    // only. The gap stays where it is.
    void read(qsizetype from, qsizetype to, const std::function<void(QStringView piece)> &use) const;
    // Calls `use(view, start)` for each side of the gap that holds units
    // from `from` to `to`, as they lie: a QLatin1StringView in a one-byte
    // text, a QStringView in a two-byte one. Nothing is copied, and a
    // surrogate pair may be parted between the two.
    template<typename Use>
    void forEachSide(qsizetype from, qsizetype to, Use &&use) const
    {
        from = qBound<qsizetype>(0, from, m_size);
        to = qBound(from, to, m_size);
        withUnits([&](const auto *data) {
            if (from < m_gapStart && from < to)
                use(sideOf(data + from, qMin(to, m_gapStart) - from), from);
            if (to > m_gapStart && from < to) {
                const qsizetype start = qMax(from, m_gapStart);
                use(sideOf(data + start + gapLength(), to - start), start);
            }
        });
    }
    // The units a side (or any view) points at, a byte or two bytes each.
    static const uchar *unitsOf(QLatin1StringView side) { return reinterpret_cast<const uchar *>(side.data()); }
    static const char16_t *unitsOf(QStringView side) { return side.utf16(); }
    // Hands the whole text to `use` as one string, valid during that call
    // only: a wide text lends its units (the gap moves to the end), a narrow
    // one (or any while an edit tells its progress) is widened into a copy.
    void readWhole(const std::function<void(const QString &text)> &use) const;
    // FindInText on this text, each side of the gap searched where it lies.
    qsizetype find(QStringView pattern, qsizetype from, FindDirection direction,
                   Qt::CaseSensitivity caseSensitivity) const;

    // Moves the gap at most `most` units toward `position`, so that an edit
    // there later moves little: true once the gap is there. The gap stays
    // while an edit tells its progress, its new units already in the gap.
    bool moveGapToward(qsizetype position, qsizetype most) const;

    // An edit that runs out of memory throws std::bad_alloc and leaves the
    // text as it was.
    void assign(QStringView text);
    // Building a text at its end, a piece at a time (loading a file): room
    // for `units` more, then the pieces. Costs no more than assigning the
    // whole text at once. Like an assigned text, the built one keeps room
    // for its first edits.
    void reserve(qsizetype units);
    void append(QStringView piece);
    // Bytes that are each a unit of their own value (ASCII and Latin-1): a
    // one-byte text takes them as they are.
    void append(QLatin1StringView piece);
    // Nothing of the edit shows before its last step, which cannot fail:
    // the progress it tells, between stretches of its work, sees the text
    // as it was.
    void replace(qsizetype from, qsizetype length, QStringView text, EditProgress *progress = nullptr);
    // Bytes that are each a unit of their own value: a one-byte text takes
    // them as they are, a two-byte one widens them as it puts them in.
    void replace(qsizetype from, qsizetype length, QLatin1StringView text, EditProgress *progress = nullptr);
    // The same with a copy of the text's own `sourceLength` units from
    // `source`, as they were before the edit, wherever they lie against the
    // edit: copied at the text's width, never through a string of their own.
    void replaceWithCopy(qsizetype from, qsizetype length, qsizetype source, qsizetype sourceLength,
                         EditProgress *progress = nullptr);
    // The work replace() estimates for such an edit, in EditProgress terms;
    // with `copy`, that of replaceWithCopy.
    qsizetype replaceWork(qsizetype from, qsizetype length, qsizetype inserted, bool copy = false) const;

    qsizetype lineCount() const { return m_lines.count(); }
    qsizetype lineStart(qsizetype line) const { return m_lines.at(qBound<qsizetype>(0, line, lineCount() - 1)); }
    // Where the line's text ends, in front of its break.
    qsizetype lineEnd(qsizetype line) const;
    // The same from where the line after it starts (the text's end after
    // the last line), as a walk over the lines has it.
    qsizetype lineEnd(qsizetype line, qsizetype next) const;
    qsizetype lineOf(qsizetype position) const { return m_lines.lineOf(qBound<qsizetype>(0, position, m_size)); }
    // Calls use(line, start, next) for the lines from `first` to `last`,
    // `next` being where the line after it starts, or the text's end.
    template<typename Use>
    void forEachLine(qsizetype first, qsizetype last, Use &&use) const
    {
        m_lines.forEachLine(first, last, m_size, std::forward<Use>(use));
    }
    // The length of the line break in front of `position`: 2 after CR LF,
    // 1 after a lone CR or LF, else 0.
    qsizetype breakBefore(qsizetype position) const;

private:
    // The least room a text keeps for typing, and the least a gap grows by.
    static constexpr qsizetype kMinimumGap = 64 * 1024;

    qsizetype gapLength() const { return m_capacity - m_size; }
    // The units the storage holds: the capacity, and behind it the room that
    // a text being built has yet to fill. Growing and widening keep it.
    qsizetype room() const { return qsizetype(m_data.get_deleter().bytes / unitBytes()); }
    size_t unitBytes() const { return m_wide ? 2 : 1; }
    template<typename Unit>
    Unit *units() const
    {
        return reinterpret_cast<Unit *>(m_data.get());
    }
    static QStringView sideOf(const char16_t *units, qsizetype count) { return QStringView(units, count); }
    static QLatin1StringView sideOf(const uchar *units, qsizetype count)
    {
        return QLatin1StringView(reinterpret_cast<const char *>(units), count);
    }
    // Calls `use` with the storage as units of their width.
    template<typename Use>
    decltype(auto) withUnits(Use &&use) const
    {
        return m_wide ? use(units<char16_t>()) : use(units<uchar>());
    }
    // The units from `from` to `to`, two bytes each, into `out`: a stretch
    // within the text.
    void copyOut(qsizetype from, qsizetype to, char16_t *out) const;
    void moveGapTo(qsizetype position) const;
    template<typename View>
    bool holdsUnitsAt(qsizetype from, View text) const;
    // Puts `text` in the storage from `index` on, in the text's width.
    void writeUnits(qsizetype index, QStringView text);
    void writeUnits(qsizetype index, QLatin1StringView text);
    // What an edit puts in: units from outside, or a stretch of the text's
    // own (TextBuffer.cpp).
    template<typename View>
    class OutsideUnits;
    class OwnUnits;
    template<typename Units>
    void replaceWith(qsizetype from, qsizetype length, const Units &text, EditProgress *progress);
    // Room for `count` units in the gap, two bytes a unit unless they `fit`
    // in one.
    void makeRoomFor(qsizetype count, bool fits, EditProgress *progress);
    // The work of growing the gap for `inserted` units, where it must grow.
    qsizetype growthWork(qsizetype inserted) const;
    void reserveGap(qsizetype length);
    // Grows a mapped block to `bytes` where it lies, its content kept: the
    // system moves pages, not bytes, and the old and the new block are
    // never held at once. False for a block that is not mapped.
    bool growInPlace(size_t bytes);
    // Two bytes a unit from now on, with room for `capacity` units.
    void widen(qsizetype capacity);
    // Adds `count` units at the end of the text, which `write(index)` puts
    // in the storage from that index on: behind a text being built, else in
    // the gap, moved to the end.
    template<typename Write>
    void appendUnits(qsizetype count, Write &&write);
    // Indexes the lines that start after `from`; the units from there on lie
    // together, on one side of the gap.
    void indexLinesFrom(qsizetype from);

    // Moving the gap changes no content, so a const read may move it.
    // Large buffers are mapped in huge pages where the system offers them:
    // filling 100 MB of fresh small pages costs more than decoding the text
    // into them.
    struct Release
    {
        // The size of the block, all of it usable.
        size_t bytes;
        void operator()(char *data) const;
    };
    using Storage = std::unique_ptr<char[], Release>;
    static Storage allocate(size_t bytes);
    Storage m_data = allocate(kMinimumGap);
    qsizetype m_capacity = kMinimumGap;
    qsizetype m_size = 0;
    mutable qsizetype m_gapStart = 0;
    bool m_wide = false;
    LineStarts m_lines;
    // The kinds of line break the indexing saw, kept while the text is only
    // built (kBuiltCr, kBuiltLf); an edit ends that.
    enum BuiltBreaks { kBuiltCr = 1, kBuiltLf = 2, kBreaksKnown = 4 };
    int m_builtBreaks = kBreaksKnown;
    // Set while an edit tells its progress.
    bool m_editing = false;
};
