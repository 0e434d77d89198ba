#pragma once

// The on-disk form: the reader that turns a file into a tree, and the layout that turns a tree
// into a fresh, compact file image.

#include "CompoundFile/CfChunkMemory.h"
#include "CompoundFile/CfNode.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace cf {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kHeaderFatIds = 109;             // FAT sector ids held by the header
constexpr uint32_t kIdsPerSector = kSectorSize / 4; // sector ids in one FAT sector
constexpr uint32_t kEntriesPerSector = kSectorSize / kEntrySize;

constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// Larger files are refused before a byte is allocated.
constexpr uint64_t kMaxFileSize = uint64_t{1} << 32;

class BytesSource final : public ImageSource {
public:
    explicit BytesSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    [[nodiscard]] CfResult ReadAt(uint64_t at, std::span<uint8_t> into) const override;

private:
    std::span<const uint8_t> bytes_;
};

// Validates the file and builds its tree (the root node is named "Root Entry"). Every count,
// offset and chain is checked against the file's size, so a damaged file gives InvalidHeader
// or FileCorrupt with allocations bounded by that size. The tables are read first and let go
// before the stream bytes come in; streams stored in one run of sectors then share a single
// read of the part of the file that holds them, instead of each having a copy.
[[nodiscard]] CfResult ReadTree(const ImageSource& source, std::unique_ptr<Node>& root);
// The same, but streams of kStreamLeftInFile bytes and more stored in one run are not read:
// their nodes keep `source` and read from it when asked, as a large stream is mostly read once
// into memory of the caller's (or not at all), where a copy of ours would only be in the way.
[[nodiscard]] CfResult ReadTree(const std::shared_ptr<const ImageSource>& source,
                                std::unique_ptr<Node>& root);
constexpr uint64_t kStreamLeftInFile = uint64_t{1} << 20;
[[nodiscard]] CfResult ReadTree(std::span<const uint8_t> bytes, std::unique_ptr<Node>& root);

// A file image built from a tree: small tables of its own plus the stream contents in place,
// as a list of pieces to be written in order. The tree must stay unchanged while in use.
class FileImage {
public:
    // With `spillInPlace`, a largest stream that lies in a spill file able to take the save (at
    // kSpillAt, where the image puts the largest stream) is left out of the pieces: they are to
    // be written around it, the first (the header) before it and the others after it.
    CfResult Build(const Node& root, bool spillInPlace = false);
    // The spill file the pieces go around, or null when they are the whole image.
    SpillFile* InPlace() const { return inPlace_; }
    const std::vector<std::span<const uint8_t>>& Pieces() const { return pieces_; }
    uint64_t Size() const { return size_; }
    Bytes Flatten() const;

private:
    // Tables live as long as one save: mapped on their own when large (see CfChunkMemory.h).
    Table<uint8_t> header_;
    Table<uint8_t> miniStream_;
    Table<uint8_t> directory_;
    Table<uint8_t> miniFat_;
    Table<uint8_t> fat_;
    Table<uint8_t> difat_;
    // Streams read from their files for this save.
    std::vector<std::shared_ptr<uint8_t[]>> loaded_;
    std::vector<std::span<const uint8_t>> pieces_;
    uint64_t size_ = 0;
    SpillFile* inPlace_ = nullptr;
};

} // namespace cf
