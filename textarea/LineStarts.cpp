#include "LineStarts.h"

#include <algorithm>
#include <iterator>

LineStarts::LineStarts()
    : m_memory(std::make_unique<LineBlockMemory>(kBlockLines * sizeof(quint32)))
{
    m_blocks.push_back(Block{0, 0, newOffsets()});
    m_blocks.back().offsets.push_back(0);
}

qsizetype LineStarts::at(qsizetype line) const
{
    const Block &block = m_blocks[blockOfLine(line)];
    return block.base + block.offsets[size_t(line - block.firstLine)];
}

qsizetype LineStarts::lineOf(qsizetype position) const
{
    const auto next = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), position,
                                       [](qsizetype value, const Block &block) { return value < block.base; });
    const Block &block = *(next - 1);
    const qsizetype offset = position - block.base;
    const auto line = std::upper_bound(block.offsets.cbegin(), block.offsets.cend(), offset,
                                       [](qsizetype value, quint32 start) { return value < qsizetype(start); });
    return block.firstLine + (line - block.offsets.cbegin()) - 1;
}

void LineStarts::appendBlock(qsizetype start)
{
    Block block{start, m_count, newOffsets()};
    block.offsets.reserve(size_t(kBlockLines));
    block.offsets.push_back(0);
    m_blocks.push_back(std::move(block));
    ++m_count;
}

void LineStarts::removeLast()
{
    m_blocks.back().offsets.pop_back();
    if (m_blocks.back().offsets.empty())
        m_blocks.pop_back();
    m_hint = 0;
    --m_count;
}

template<typename ForEachStart>
std::vector<LineStarts::Block> LineStarts::blocksFor(qsizetype count, qsizetype firstLine, ForEachStart &&forEachStart)
{
    const qsizetype blocks = qMax<qsizetype>(1, (count + kBlockLines - 1) / kBlockLines);
    const qsizetype perBlock = (count + blocks - 1) / blocks;
    std::vector<Block> built;
    built.reserve(size_t(blocks));
    qsizetype i = 0;
    forEachStart([&](qsizetype start) {
        if (built.empty() || qsizetype(built.back().offsets.size()) == perBlock || !fits(built.back(), start)) {
            built.push_back(Block{start, firstLine + i, newOffsets()});
            built.back().offsets.reserve(size_t(qMax<qsizetype>(1, qMin(perBlock, count - i))));
        }
        built.back().offsets.push_back(quint32(start - built.back().base));
        ++i;
    });
    return built;
}

void LineStarts::replace(qsizetype first, qsizetype past, const std::vector<qsizetype> &starts, qsizetype delta)
{
    // The blocks from the one holding the line in front of the replaced ones
    // to the one holding the first line after them are built again; a block
    // left small takes in the one after it, or else the one in front.
    size_t firstBlock = blockOfLine(first - 1);
    size_t lastBlock = blockOfLine(qMin(past, m_count - 1));
    const qsizetype lineDelta = qsizetype(starts.size()) - (past - first);
    const auto linesIn = [this](size_t from, size_t to) {
        const qsizetype end = to + 1 < m_blocks.size() ? m_blocks[to + 1].firstLine : m_count;
        return end - m_blocks[from].firstLine;
    };
    if (linesIn(firstBlock, lastBlock) + lineDelta < kBlockLines / 4) {
        if (lastBlock + 1 < m_blocks.size())
            ++lastBlock;
        else if (firstBlock > 0)
            --firstBlock;
    }

    // The starts of the rebuilt blocks' lines in order: those in front of
    // the replaced lines, the new ones, and those behind moved by `delta`.
    // They are handed to the blocks one at a time, never held in a list of
    // their own beside them: a paste of millions of lines needs no more.
    const auto forEachStart = [&](auto &&use) {
        for (size_t index = firstBlock; index <= lastBlock; ++index) {
            const Block &block = m_blocks[index];
            for (size_t k = 0; k < block.offsets.size(); ++k) {
                const qsizetype line = block.firstLine + qsizetype(k);
                const qsizetype start = block.base + block.offsets[k];
                if (line == first) {
                    for (const qsizetype added : starts)
                        use(added);
                }
                if (line < first)
                    use(start);
                else if (line >= past)
                    use(start + delta);
            }
        }
        // New lines behind the last one.
        if (first == m_count) {
            for (const qsizetype added : starts)
                use(added);
        }
    };
    std::vector<Block> rebuilt = blocksFor(linesIn(firstBlock, lastBlock) + lineDelta, m_blocks[firstBlock].firstLine,
                                           forEachStart);

    // Every allocation is made: from here on nothing throws.
    m_blocks.reserve(m_blocks.size() + rebuilt.size());
    const auto kept = m_blocks.erase(m_blocks.begin() + qsizetype(firstBlock), m_blocks.begin() + qsizetype(lastBlock) + 1);
    const auto added = m_blocks.insert(kept, std::make_move_iterator(rebuilt.begin()),
                                       std::make_move_iterator(rebuilt.end()));
    for (auto block = added + qsizetype(rebuilt.size()); block != m_blocks.end(); ++block) {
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
        return line >= block.firstLine && line < block.firstLine + qsizetype(block.offsets.size());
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

