#pragma once

// The contents of a stream that was written: a list of chunks that grows without moving what it
// holds (each new chunk about as large as all before it), so writing a large stream in pieces
// copies every byte once, and saving hands the chunks to the file as they are.

#include "CompoundFile/CfChunkMemory.h"

#include <cstdint>
#include <span>
#include <vector>

namespace cf {

class StreamBytes {
public:
    StreamBytes() = default;
    explicit StreamBytes(std::span<const uint8_t> contents);
    StreamBytes(const StreamBytes& other);
    StreamBytes& operator=(const StreamBytes&) = delete;
    ~StreamBytes();

    uint64_t Size() const { return size_; }
    // Copies up to `into.size()` bytes from `at` and gives their count (0 at or past the end).
    size_t Read(uint64_t at, std::span<uint8_t> into) const;
    // Writes `bytes` at `at`, growing the contents; a gap between the end and `at` reads as
    // zeros.
    void Write(uint64_t at, std::span<const uint8_t> bytes);
    // Cuts the contents, or extends them with zeros.
    void Resize(uint64_t size);
    // Makes room for `size` bytes in as few chunks as possible.
    void Reserve(uint64_t size);
    // Appends the contents to `out` as pieces in order.
    void AppendPieces(std::vector<std::span<const uint8_t>>& out) const;

private:
    struct Piece {
        Chunk chunk;
        uint64_t start = 0; // offset of the chunk's first byte in the contents
    };
    size_t PieceAt(uint64_t offset) const;
    void Zero(uint64_t from, uint64_t to);

    std::vector<Piece> pieces_; // every piece but the last is full
    uint64_t size_ = 0;
    uint64_t capacity_ = 0;
};

} // namespace cf
