#pragma once

#include <QtGlobal>

#include "LineBlockMemory.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

// Where every line of a text starts, in blocks of lines. A block keeps the
// distance from each line's start to the next one's in as few bytes as it
// takes, seven bits a byte, so a line shorter than 128 units costs the index
// a byte; every 64th line of a block is marked with where it starts and
// where the distances after it begin, so finding a line reads at most 63
// distances. An edit rewrites the blocks it falls in and moves only the
// bases of the blocks behind them, so its cost does not grow with the number
// of lines.
class LineStarts
{
public:
    // The most lines a block holds; blocks left with less than a quarter of
    // it are joined to their neighbour when next rewritten.
    static constexpr qsizetype kBlockLines = 8192;

    // The one line of an empty text, starting at 0.
    LineStarts();
    // The blocks go before the memory they are kept in.
    ~LineStarts() { m_blocks.clear(); }
    LineStarts(LineStarts &&) noexcept = default;
    LineStarts &operator=(LineStarts &&) noexcept = default;

    qsizetype count() const { return m_count; }
    // The blocks held, for tests.
    size_t blockCount() const { return m_blocks.size(); }
    qsizetype at(qsizetype line) const;
    // The line holding `position`: the last one that starts at or before it.
    qsizetype lineOf(qsizetype position) const;

    // Calls use(line, start, next) for the lines from `first` to `last`,
    // `next` being the start of the line after it, or `end` after the last
    // line. The blocks are walked in order, so a pass over every line costs
    // no lookup per line.
    template<typename Use>
    void forEachLine(qsizetype first, qsizetype last, qsizetype end, Use &&use) const;

    // A line that starts behind the last one. Loading a file appends every
    // line, so the common case is inline.
    void append(qsizetype start)
    {
        Block &last = m_blocks.back();
        if (!isFull(last) && fits(last, start)) {
            push(last, start);
            ++m_count;
        } else {
            appendBlock(start);
        }
    }
    void removeLast();
    // Hands the starts of new lines, in order, to the function it is given.
    using ForEachStart = std::function<void(const std::function<void(qsizetype start)> &found)>;
    // The lines from `first` up to `past` give way to the lines starting
    // where `forEachNew` finds them (in order, between the starts of the
    // lines around them), and every line from `past` on moves by `delta`
    // units. The new starts go into blocks as they are found: no list of
    // them is kept. Line 0 stays. Running out of memory throws
    // std::bad_alloc and changes nothing.
    void replace(qsizetype first, qsizetype past, const ForEachStart &forEachNew, qsizetype delta);

private:
    static constexpr qsizetype kMarkLines = 64;
    static constexpr size_t kDistanceBytes = 8192;
    // The most bytes a distance takes: a block spans at most 2^32 units.
    static constexpr size_t kMostBytesOfADistance = 5;

    struct Mark
    {
        // Where the marked line starts, from the block's base.
        quint32 offset;
        // Where the distance to the line after it begins.
        quint32 byte;
    };
    // A block's memory, all of one size: its marks, then its distances.
    struct Chunk
    {
        Mark marks[kBlockLines / kMarkLines];
        uchar distances[kDistanceBytes];
    };
    struct ChunkDelete
    {
        std::pmr::memory_resource *memory;
        void operator()(Chunk *chunk) const { memory->deallocate(chunk, sizeof(Chunk), alignof(Chunk)); }
    };
    struct Block
    {
        qsizetype base = 0;
        qsizetype firstLine = 0;
        qsizetype lines = 0;
        // Where its last line starts, from the base, and the bytes its
        // distances take.
        quint32 last = 0;
        quint32 bytes = 0;
        std::unique_ptr<Chunk, ChunkDelete> chunk;
    };
    // A line of a block: where it starts from the base, and where the
    // distance to the next one begins.
    struct Cursor
    {
        qsizetype offset;
        const uchar *next;
    };

    static qsizetype takeDistance(const uchar *&bytes)
    {
        if (*bytes < 0x80)
            return *bytes++;
        quint64 value = 0;
        for (int shift = 0;; shift += 7) {
            const uchar byte = *bytes++;
            value |= quint64(byte & 0x7f) << shift;
            if (byte < 0x80)
                return qsizetype(value);
        }
    }
    static Cursor seek(const Block &block, qsizetype index);
    static bool isFull(const Block &block)
    {
        return block.lines == kBlockLines || block.bytes + kMostBytesOfADistance > kDistanceBytes;
    }
    static bool fits(const Block &block, qsizetype start)
    {
        return start - block.base <= qsizetype(std::numeric_limits<quint32>::max());
    }
    // Adds a line behind the block's last one; it must fit and the block
    // must not be full.
    static void push(Block &block, qsizetype start)
    {
        const qsizetype offset = start - block.base;
        quint64 distance = quint64(offset - block.last);
        uchar *out = block.chunk->distances + block.bytes;
        for (; distance >= 0x80; distance >>= 7)
            *out++ = uchar(distance) | 0x80;
        *out++ = uchar(distance);
        block.bytes = quint32(out - block.chunk->distances);
        block.last = quint32(offset);
        if (block.lines % kMarkLines == 0)
            block.chunk->marks[block.lines / kMarkLines] = Mark{block.last, block.bytes};
        ++block.lines;
    }
    // A block of the one line starting at `start`, line `line` of the text.
    Block newBlock(qsizetype start, qsizetype line) const;
    // Adds line `line` at the end of `blocks`, in a block of its own when
    // `apart` or when the last one has no room for it.
    void addLine(std::vector<Block> &blocks, qsizetype start, qsizetype line, bool apart = false) const;
    // Shares the lines of the last two blocks between them where the last
    // one is left with few: an edit that keeps adding a line to a full block
    // would otherwise leave a trail of blocks of a line.
    void evenOut(std::vector<Block> &blocks) const;
    size_t blockOfLine(qsizetype line) const;
    // Appends a line that starts a block of its own.
    void appendBlock(qsizetype start);

    // The blocks come before the memory they are kept in: a LineStarts moved
    // over another lets go of the other's blocks first, then of its memory.
    std::vector<Block> m_blocks;
    std::unique_ptr<LineBlockMemory> m_memory;
    qsizetype m_count = 1;
    // The block of the last line looked up: reads go mostly line after line.
    mutable size_t m_hint = 0;
};

template<typename Use>
void LineStarts::forEachLine(qsizetype first, qsizetype last, qsizetype end, Use &&use) const
{
    if (first > last)
        return;
    qsizetype line = first;
    for (size_t index = blockOfLine(first); line <= last; ++index) {
        const Block &block = m_blocks[index];
        // A block's first line starts at its base.
        const qsizetype following = index + 1 < m_blocks.size() ? m_blocks[index + 1].base : end;
        const qsizetype blockEnd = block.firstLine + block.lines;
        Cursor cursor = seek(block, line - block.firstLine);
        for (const qsizetype stop = qMin(last + 1, blockEnd); line < stop; ++line) {
            const qsizetype start = block.base + cursor.offset;
            if (line + 1 < blockEnd) {
                cursor.offset += takeDistance(cursor.next);
                use(line, start, block.base + cursor.offset);
            } else {
                use(line, start, following);
            }
        }
    }
}
