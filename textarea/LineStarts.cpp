/*
 * Keeps each block's line starts in one fixed-size Chunk from a LineBlockMemory: marks every
 * kMarkLines lines, then seven-bit distances between consecutive starts. A lookup finds the block,
 * by line through blockOfLine and its m_hint cache or by position through the block bases, jumps
 * to the nearest mark and decodes the few distances after it. replace and evenOut build blocks in
 * a separate vector, then swap them in and shift the blocks behind; removeLast and replace reset
 * m_hint.
 */
#include "LineStarts.h"

#include <algorithm>
#include <iterator>
#include <new>

LineStarts::LineStarts()
    : m_memory(std::make_unique<LineBlockMemory>(sizeof(Chunk)))
{
    m_blocks.push_back(newBlock(0, 0));
}

LineStarts::Block LineStarts::newBlock(qsizetype start, qsizetype line) const
{
    Block block;
    block.base = start;
    block.firstLine = line;
    block.lines = 1;
    block.chunk = std::unique_ptr<Chunk, ChunkDelete>(
        new (m_memory->allocate(sizeof(Chunk), alignof(Chunk))) Chunk, ChunkDelete{m_memory.get()});
    block.chunk->marks[0] = Mark{0, 0};
    return block;
}

LineStarts::Cursor LineStarts::seek(const Block &block, qsizetype index)
{
    const Mark &mark = block.chunk->marks[index / kMarkLines];
    Cursor cursor{mark.offset, block.chunk->distances + mark.byte};
    for (qsizetype skip = index % kMarkLines; skip > 0; --skip)
        cursor.offset += takeDistance(cursor.next);
    return cursor;
}

qsizetype LineStarts::at(qsizetype line) const
{
    const Block &block = m_blocks[blockOfLine(line)];
    return block.base + seek(block, line - block.firstLine).offset;
}

qsizetype LineStarts::lineOf(qsizetype position) const
{
    // The block in front of the first one whose base passes position holds it; block 0 starts at
    // 0.
    const auto next = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), position,
                                       [](qsizetype value, const Block &block) { return value < block.base; });
    const Block &block = *(next - 1);
    const qsizetype offset = position - block.base;
    const Mark *marks = block.chunk->marks;
    // Only the marks in use are searched, ceil(lines / 64): a block of 100 lines has 2.
    const Mark *mark = std::upper_bound(marks, marks + (block.lines + kMarkLines - 1) / kMarkLines, offset,
                                        [](qsizetype value, const Mark &each) { return value < qsizetype(each.offset); })
        - 1;
    qsizetype line = (mark - marks) * kMarkLines;
    Cursor cursor{mark->offset, block.chunk->distances + mark->byte};
    // Steps while the next start is at or before offset, never past the mark's group or the
    // block's last line.
    for (const qsizetype stop = qMin(block.lines, line + kMarkLines); line + 1 < stop; ++line) {
        const uchar *after = cursor.next;
        const qsizetype next = cursor.offset + takeDistance(after);
        if (next > offset)
            break;
        cursor = Cursor{next, after};
    }
    return block.firstLine + line;
}

void LineStarts::appendBlock(qsizetype start)
{
    m_blocks.push_back(newBlock(start, m_count));
    ++m_count;
}

void LineStarts::removeLast()
{
    Block &last = m_blocks.back();
    if (last.lines == 1) {
        m_blocks.pop_back();
    } else {
        --last.lines;
        // last and bytes go back to the new last line, so the next push overwrites the dropped
        // distance and rewrites any dropped mark.
        const Cursor cursor = seek(last, last.lines - 1);
        last.last = quint32(cursor.offset);
        last.bytes = quint32(cursor.next - last.chunk->distances);
    }
    m_hint = 0;
    --m_count;
}

void LineStarts::addLine(std::vector<Block> &blocks, qsizetype start, qsizetype line, bool apart) const
{
    // A new block also starts when the offset from the last block's base would not fit in 32 bits.
    if (apart || blocks.empty() || isFull(blocks.back()) || !fits(blocks.back(), start))
        blocks.push_back(newBlock(start, line));
    else
        push(blocks.back(), start);
}

void LineStarts::evenOut(std::vector<Block> &blocks) const
{
    if (blocks.size() < 2 || blocks.back().lines >= kBlockLines / 4)
        return;
    std::vector<qsizetype> starts;
    starts.reserve(size_t(blocks[blocks.size() - 2].lines + blocks.back().lines));
    for (size_t index = blocks.size() - 2; index < blocks.size(); ++index) {
        const Block &block = blocks[index];
        Cursor cursor = seek(block, 0);
        for (qsizetype i = 0; i < block.lines; ++i) {
            starts.push_back(block.base + cursor.offset);
            if (i + 1 < block.lines)
                cursor.offset += takeDistance(cursor.next);
        }
    }
    const qsizetype firstLine = blocks[blocks.size() - 2].firstLine;
    blocks.erase(blocks.end() - 2, blocks.end());
    const size_t half = starts.size() / 2;
    // Both blocks' starts are decoded and added again, the second block opening at the middle:
    // 8202 lines become two of 4101.
    for (size_t i = 0; i < starts.size(); ++i)
        addLine(blocks, starts[i], firstLine + qsizetype(i), i == 0 || i == half);
}

void LineStarts::replace(qsizetype first, qsizetype past, const ForEachStart &forEachNew, qsizetype delta)
{
    // The blocks from the one holding the line in front of the replaced ones
    // to the one holding the first line after them are built again; where
    // they keep few lines, with the block after them, or else the one in
    // front.
    size_t firstBlock = blockOfLine(first - 1);
    // When past is the line count there is no line after the replaced ones, so the last line's
    // block closes the range.
    size_t lastBlock = blockOfLine(qMin(past, m_count - 1));
    const auto linesIn = [this](size_t from, size_t to) {
        return m_blocks[to].firstLine + m_blocks[to].lines - m_blocks[from].firstLine;
    };
    // With 3000 lines in the range and 2500 replaced, the 500 kept are under 2048, so a neighbour
    // joins.
    if (linesIn(firstBlock, lastBlock) - (past - first) < kBlockLines / 4) {
        if (lastBlock + 1 < m_blocks.size())
            ++lastBlock;
        else if (firstBlock > 0)
            --firstBlock;
    }

    // The lines in front of the replaced ones, the new ones, and those
    // behind moved by `delta`, each put in the new blocks as it comes.
    const qsizetype firstLine = m_blocks[firstBlock].firstLine;
    const qsizetype lastLine = firstLine + linesIn(firstBlock, lastBlock) - 1;
    std::vector<Block> rebuilt;
    qsizetype line = firstLine;
    const std::function<void(qsizetype)> add = [&](qsizetype start) { addLine(rebuilt, start, line++); };
    forEachLine(firstLine, lastLine, 0, [&](qsizetype old, qsizetype start, qsizetype) {
        // New starts are added when the walk reaches old line first, before it, and lines from
        // first up to past are dropped.
        if (old == first)
            forEachNew(add);
        if (old < first)
            add(start);
        else if (old >= past)
            add(start + delta);
    });
    // New lines behind the last one.
    if (first == m_count)
        forEachNew(add);
    evenOut(rebuilt);
    const qsizetype lineDelta = line - lastLine - 1;

    // Every allocation is made: from here on nothing throws.
    m_blocks.reserve(m_blocks.size() + rebuilt.size());
    const auto kept = m_blocks.erase(m_blocks.begin() + qsizetype(firstBlock), m_blocks.begin() + qsizetype(lastBlock) + 1);
    const auto added = m_blocks.insert(kept, std::make_move_iterator(rebuilt.begin()),
                                       std::make_move_iterator(rebuilt.end()));
    for (auto block = added + qsizetype(rebuilt.size()); block != m_blocks.end(); ++block) {
        // Their distances are relative to base, so only base and firstLine change.
        block->base += delta;
        block->firstLine += lineDelta;
    }
    m_count += lineDelta;
    m_hint = 0;
}

size_t LineStarts::blockOfLine(qsizetype line) const
{
    const auto holds = [&](size_t index) {
        const Block &block = m_blocks[index];
        return line >= block.firstLine && line < block.firstLine + block.lines;
    };
    if (holds(m_hint))
        return m_hint;
    if (m_hint + 1 < m_blocks.size() && holds(m_hint + 1))
        return ++m_hint;
    const auto next = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), line,
                                       [](qsizetype value, const Block &block) { return value < block.firstLine; });
    m_hint = size_t(next - m_blocks.cbegin()) - 1;
    return m_hint;
}
