#include "CompoundFile/CfStreamBytes.h"

#include <algorithm>
#include <cstring>

namespace cf {
namespace {

constexpr uint64_t kSmallestChunk = 64;
constexpr uint64_t kLargestChunk = uint64_t{16} << 20;

} // namespace

StreamBytes::StreamBytes(std::span<const uint8_t> contents) {
    Write(0, contents);
}

StreamBytes::StreamBytes(const StreamBytes& other) {
    Reserve(other.size_);
    for (const Piece& piece : other.pieces_) {
        if (piece.start >= other.size_) {
            break;
        }
        const uint64_t n = std::min<uint64_t>(piece.chunk.capacity, other.size_ - piece.start);
        Write(piece.start, std::span(piece.chunk.data, static_cast<size_t>(n)));
    }
}

StreamBytes::~StreamBytes() {
    for (const Piece& piece : pieces_) {
        ReleaseChunk(piece.chunk);
    }
}

size_t StreamBytes::PieceAt(uint64_t offset) const {
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                        [](uint64_t at, const Piece& p) { return at < p.start; });
    return static_cast<size_t>(after - pieces_.begin()) - 1;
}

size_t StreamBytes::Read(uint64_t at, std::span<uint8_t> into) const {
    if (at >= size_) {
        return 0;
    }
    const auto total = static_cast<size_t>(std::min<uint64_t>(into.size(), size_ - at));
    size_t done = 0;
    for (size_t i = PieceAt(at); done < total; ++i) {
        const Piece& piece = pieces_[i];
        const auto from = static_cast<size_t>(at + done - piece.start);
        const size_t n = std::min(total - done, piece.chunk.capacity - from);
        std::memcpy(into.data() + done, piece.chunk.data + from, n);
        done += n;
    }
    return total;
}

void StreamBytes::Reserve(uint64_t size) {
    while (capacity_ < size) {
        // Each chunk about as large as the ones before together: few chunks, none moved.
        const uint64_t want =
            std::min(std::max({size - capacity_, capacity_, kSmallestChunk}), kLargestChunk);
        const Chunk chunk = AllocateChunk(static_cast<size_t>(want));
        try {
            pieces_.push_back({chunk, capacity_});
        } catch (...) {
            ReleaseChunk(chunk);
            throw;
        }
        capacity_ += chunk.capacity;
    }
}

void StreamBytes::Zero(uint64_t from, uint64_t to) {
    for (size_t i = from < to ? PieceAt(from) : pieces_.size(); from < to; ++i) {
        const Piece& piece = pieces_[i];
        const auto offset = static_cast<size_t>(from - piece.start);
        const auto n =
            static_cast<size_t>(std::min<uint64_t>(to - from, piece.chunk.capacity - offset));
        std::memset(piece.chunk.data + offset, 0, n);
        from += n;
    }
}

void StreamBytes::Write(uint64_t at, std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    const uint64_t end = at + bytes.size();
    Reserve(end);
    if (at > size_) {
        Zero(size_, at);
    }
    size_t done = 0;
    for (size_t i = PieceAt(at); done < bytes.size(); ++i) {
        const Piece& piece = pieces_[i];
        const auto from = static_cast<size_t>(at + done - piece.start);
        const size_t n = std::min(bytes.size() - done, piece.chunk.capacity - from);
        std::memcpy(piece.chunk.data + from, bytes.data() + done, n);
        done += n;
    }
    size_ = std::max(size_, end);
}

void StreamBytes::Resize(uint64_t size) {
    if (size > size_) {
        Reserve(size);
        Zero(size_, size);
    } else {
        // Chunks wholly past the new end go; the one it falls in stays.
        while (!pieces_.empty() && pieces_.back().start >= size) {
            ReleaseChunk(pieces_.back().chunk);
            capacity_ = pieces_.back().start;
            pieces_.pop_back();
        }
    }
    size_ = size;
}

void StreamBytes::AppendPieces(std::vector<std::span<const uint8_t>>& out) const {
    for (const Piece& piece : pieces_) {
        if (piece.start >= size_) {
            break;
        }
        const uint64_t n = std::min<uint64_t>(piece.chunk.capacity, size_ - piece.start);
        out.emplace_back(piece.chunk.data, static_cast<size_t>(n));
    }
}

} // namespace cf
