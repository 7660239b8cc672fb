#pragma once

#include <QtGlobal>

#include "LineBlockMemory.h"

#include <limits>
#include <memory>
#include <memory_resource>
#include <vector>

// Where every line of a text starts, in blocks of lines. A block keeps the
// starts of its lines as 32-bit distances from its first line's start, so
// the index costs 4 bytes a line; an edit rewrites the blocks it falls in
// and moves only the bases of the blocks behind them, so its cost does not
// grow with the number of lines.
class LineStarts
{
public:
    // The most lines a block is built with; blocks that shrink below a
    // quarter of it are joined to their neighbour when next rewritten.
    static constexpr qsizetype kBlockLines = 4096;

    // The one line of an empty text, starting at 0.
    LineStarts();
    // The blocks go before the memory they are kept in.
    ~LineStarts() { m_blocks.clear(); }
    LineStarts(LineStarts &&) noexcept = default;
    LineStarts &operator=(LineStarts &&) noexcept = default;

    qsizetype count() const { return m_count; }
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
        if (qsizetype(last.offsets.size()) < kBlockLines && fits(last, start)) {
            last.offsets.push_back(quint32(start - last.base));
            ++m_count;
        } else {
            appendBlock(start);
        }
    }
    void removeLast();
    // The lines from `first` up to `past` give way to lines starting at
    // `starts` (in order, between the starts of the lines around them), and
    // every line from `past` on moves by `delta` units. Line 0 stays.
    // Running out of memory throws std::bad_alloc and changes nothing.
    void replace(qsizetype first, qsizetype past, const std::vector<qsizetype> &starts, qsizetype delta);

private:
    struct Block
    {
        qsizetype base = 0;
        qsizetype firstLine = 0;
        std::pmr::vector<quint32> offsets;
    };
    // A block's offsets, kept in the index's memory.
    std::pmr::vector<quint32> newOffsets() const { return std::pmr::vector<quint32>(m_memory.get()); }

    size_t blockOfLine(qsizetype line) const;
    // Appends a line that starts a block of its own.
    void appendBlock(qsizetype start);
    // Blocks of at most kBlockLines lines, as even as may be, for the
    // `count` line starts that `forEachStart` hands, in order, to the
    // function it is given (the first of them being line `firstLine`).
    template<typename ForEachStart>
    std::vector<Block> blocksFor(qsizetype count, qsizetype firstLine, ForEachStart &&forEachStart);
    static bool fits(const Block &block, qsizetype start)
    {
        return start - block.base <= qsizetype(std::numeric_limits<quint32>::max());
    }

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
        const qsizetype blockEnd = qMin(last + 1, block.firstLine + qsizetype(block.offsets.size()));
        for (; line < blockEnd; ++line) {
            const size_t offset = size_t(line - block.firstLine);
            const qsizetype next = offset + 1 < block.offsets.size() ? block.base + block.offsets[offset + 1] : following;
            use(line, block.base + qsizetype(block.offsets[offset]), next);
        }
    }
}
