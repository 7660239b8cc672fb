#pragma once

#include <memory>
#include <memory_resource>
#include <vector>

// Where the line index keeps its full blocks. A large file's index is built
// block after block as the file loads; on the heap every page of it would be
// a fresh small page, and filling fresh pages costs a large file's load more
// than finding its lines. Here blocks of one size are cut from pieces of a
// huge page each, which the system may back with one page. A block given
// back is cut again; a piece is given back to the heap once none of its
// blocks is in use. Other sizes are passed to the heap.
class LineBlockMemory final : public std::pmr::memory_resource
{
public:
    explicit LineBlockMemory(size_t blockBytes);

    // The pieces held, for tests.
    size_t pieceCount() const { return m_pieces.size(); }

private:
    // Pieces start at a huge page, so that the system can back the whole of
    // one with them.
    struct PieceDelete
    {
        void operator()(char *data) const;
    };
    struct Piece
    {
        std::unique_ptr<char[], PieceDelete> data;
        size_t blocks = 0;
        // Blocks not yet cut from the piece follow the ones cut.
        size_t cut = 0;
        // Blocks given back; room for all of them is taken with the piece,
        // so giving one back never needs memory.
        std::vector<char *> free;
    };

    void *do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void *block, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    void addPiece();

    const size_t m_blockBytes;
    std::vector<Piece> m_pieces;
};
