#include "LineBlockMemory.h"

#include "HugePages.h"

#include <algorithm>
#include <new>

namespace {

// The first piece is small and is backed by small pages, so that a text of
// a few thousand lines takes no more than its blocks; the next ones are a
// huge page each.
constexpr size_t kFirstPieceBytes = 256 * 1024;

} // namespace

LineBlockMemory::LineBlockMemory(size_t blockBytes)
    : m_blockBytes(blockBytes)
{
}

void *LineBlockMemory::do_allocate(size_t bytes, size_t alignment)
{
    if (bytes != m_blockBytes || alignment > alignof(std::max_align_t))
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    // A block given back first: its pages are the process's already, where
    // one not cut yet may need fresh ones. Only the newest piece has blocks
    // not cut yet, as a piece is taken when all the others are cut.
    const auto given = std::find_if(m_pieces.rbegin(), m_pieces.rend(), [](const Piece &piece) { return !piece.free.empty(); });
    if (given != m_pieces.rend()) {
        char *block = given->free.back();
        given->free.pop_back();
        return block;
    }
    if (m_pieces.empty() || m_pieces.back().cut == m_pieces.back().blocks)
        addPiece();
    Piece &newest = m_pieces.back();
    return newest.data.get() + newest.cut++ * m_blockBytes;
}

void LineBlockMemory::do_deallocate(void *block, size_t bytes, size_t alignment)
{
    if (bytes != m_blockBytes || alignment > alignof(std::max_align_t)) {
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
        return;
    }
    const auto holds = [&](const Piece &piece) {
        return block >= piece.data.get() && block < piece.data.get() + piece.blocks * m_blockBytes;
    };
    const auto piece = std::find_if(m_pieces.begin(), m_pieces.end(), holds);
    piece->free.push_back(static_cast<char *>(block));
    // The newest piece stays, so that a block cut and given back again and
    // again does not take and give back a piece each time.
    if (piece->free.size() == piece->cut && piece + 1 != m_pieces.end())
        m_pieces.erase(piece);
}

void LineBlockMemory::PieceDelete::operator()(char *data) const
{
    ::operator delete(data, std::align_val_t(kHugePageBytes));
}

void LineBlockMemory::addPiece()
{
    const size_t bytes = m_pieces.empty() ? kFirstPieceBytes : kHugePageBytes;
    Piece piece;
    piece.blocks = std::max<size_t>(1, bytes / m_blockBytes);
    piece.free.reserve(piece.blocks);
    piece.data.reset(static_cast<char *>(::operator new(piece.blocks * m_blockBytes, std::align_val_t(kHugePageBytes))));
    AdviseHugePages(piece.data.get(), piece.blocks * m_blockBytes);
    m_pieces.push_back(std::move(piece));
}
