#pragma once

// The on-disk form: the reader that turns a whole file image into a tree, and the layout that
// turns a tree into a fresh, compact file image.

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

// Files are read whole into memory; anything larger is refused before a byte is allocated.
constexpr uint64_t kMaxFileSize = uint64_t{1} << 32;

// Validates the whole image and builds its tree (the root node is named "Root Entry"). Every
// count, offset and chain is checked against the image, so a damaged file gives InvalidHeader
// or FileCorrupt with allocations bounded by the image's own size. With an `owner` of the
// image's bytes, streams stored in one run of sectors refer to the image instead of copying;
// `referenced` then gets the length of the image's start the tree refers to (the rest, the
// tables we write last, is no longer needed).
CfResult ReadTree(std::span<const uint8_t> image, std::unique_ptr<Node>& root,
                  std::shared_ptr<const uint8_t[]> owner = nullptr, uint64_t* referenced = nullptr);

// A file image built from a tree: small tables of its own plus the stream contents in place,
// as a list of pieces to be written in order. The tree must stay unchanged while in use.
class FileImage {
public:
    CfResult Build(const Node& root);
    const std::vector<std::span<const uint8_t>>& Pieces() const { return pieces_; }
    uint64_t Size() const { return size_; }
    Bytes Flatten() const;

private:
    Bytes header_;
    Bytes miniStream_;
    Bytes directory_;
    Bytes miniFat_;
    Bytes fat_;
    Bytes difat_;
    std::vector<std::span<const uint8_t>> pieces_;
    uint64_t size_ = 0;
};

} // namespace cf
