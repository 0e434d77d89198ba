#include "CompoundFile/CfFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace cf {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Header field offsets.
constexpr size_t kOffMinorVersion = 24;
constexpr size_t kOffMajorVersion = 26;
constexpr size_t kOffByteOrder = 28;
constexpr size_t kOffSectorShift = 30;
constexpr size_t kOffMiniSectorShift = 32;
constexpr size_t kOffFatCount = 44;
constexpr size_t kOffFirstDirectory = 48;
constexpr size_t kOffMiniCutoff = 56;
constexpr size_t kOffFirstMiniFat = 60;
constexpr size_t kOffMiniFatCount = 64;
constexpr size_t kOffFirstDifat = 68;
constexpr size_t kOffDifatCount = 72;
constexpr size_t kOffHeaderDifat = 76;
static_assert(kOffHeaderDifat + kHeaderFatIds * 4 == kHeaderSize);

// Directory entry field offsets.
constexpr size_t kEntName = 0;
constexpr size_t kEntNameLength = 64;
constexpr size_t kEntType = 66;
constexpr size_t kEntColor = 67;
constexpr size_t kEntLeft = 68;
constexpr size_t kEntRight = 72;
constexpr size_t kEntChild = 76;
constexpr size_t kEntStart = 116;
constexpr size_t kEntSize = 120;
static_assert(kEntSize + 8 == kEntrySize);

// Entry type 0 marks an unused entry: all zero apart from the three links (see PutUnusedEntry).
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;
constexpr uint32_t kMaxNameUnits = 31;

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

// True when the sectors follow one another in the file (every sector appears once in them).
bool IsRun(const std::vector<uint32_t>& sectors) {
    return !sectors.empty() && sectors.back() - sectors.front() == sectors.size() - 1 &&
           std::is_sorted(sectors.begin(), sectors.end());
}

// The end of the run of consecutive sectors that begins at `from`.
size_t RunEnd(const std::vector<uint32_t>& sectors, size_t from) {
    size_t end = from + 1;
    while (end < sectors.size() && sectors[end] == sectors[end - 1] + 1) {
        ++end;
    }
    return end;
}

class Reader {
public:
    // Large streams refer to `shared` for their bytes when it is given (it is `source`).
    explicit Reader(const ImageSource& source, std::shared_ptr<const ImageSource> shared = nullptr)
        : source_(source), shared_(std::move(shared)), size_(source.Size()) {}

    CfResult Read(std::unique_ptr<Node>& root);

private:
    CfResult ReadHeader();
    CfResult ReadFat();
    CfResult ReadDirectory();
    CfResult ReadMiniStream();
    CfResult BuildTree(std::unique_ptr<Node>& root);
    CfResult ReadEntryName(uint32_t id, std::u16string& name) const;
    CfResult ReadStream(uint32_t id, Node& node);
    CfResult CopyStream(const std::vector<uint32_t>& sectors, bool mini, uint32_t size,
                        StreamBytes& out) const;
    void ReleaseTables();
    CfResult FillImage();

    static uint64_t SectorOffset(uint32_t sector) {
        return kHeaderSize + uint64_t{sector} * kSectorSize;
    }
    // Whether the first `count` bytes of sector `sector` lie inside the file.
    bool InFile(uint32_t sector, uint64_t count) const {
        return sector < sectorCount_ && SectorOffset(sector) + count <= size_;
    }
    // Reads the sectors in order into `out`, of which the last may take only its first part;
    // each run of consecutive sectors is read at once.
    CfResult ReadSectors(const std::vector<uint32_t>& sectors, std::span<uint8_t> out) const;
    // Reads sectors of sector ids (FAT, mini FAT) into `out`.
    CfResult ReadIds(const std::vector<uint32_t>& sectors, Table<uint32_t>& out) const;
    // Follows the chain from `start`: `limit` sectors when `exact`, else up to the end of
    // chain. Each sector may belong to one chain only, which also stops every cycle.
    CfResult Chain(uint32_t start, uint64_t limit, bool exact, std::vector<uint32_t>& out);
    CfResult MiniChain(uint32_t start, uint64_t count, std::vector<uint32_t>& out);
    // Claims the `count` sectors from `start` when the chain from there runs through them in
    // order (as every chain of ours does), without listing them; else claims nothing.
    bool ClaimRun(uint32_t start, uint32_t count);
    // Where the tree refers to the bytes of the file at `offset`.
    const uint8_t* ImageAt(uint64_t offset, uint64_t count);

    const ImageSource& source_;
    std::shared_ptr<const ImageSource> shared_;
    uint64_t size_;
    std::array<uint8_t, kHeaderSize> header_{};
    uint32_t sectorCount_ = 0;
    Table<uint32_t> fat_;
    Table<uint8_t> claimed_;
    Table<uint32_t> miniFat_;
    Table<uint8_t> miniClaimed_;
    Table<uint8_t> directory_;
    uint32_t entryCount_ = 0;
    uint32_t miniStreamSize_ = 0;
    // The mini stream lies in the file in one run from `miniStreamOffset_` (as in every file we
    // write), or else is put together in `miniCopy_`.
    bool miniStreamInFile_ = false;
    uint64_t miniStreamOffset_ = 0;
    Table<uint8_t> miniCopy_;
    // The part of the file the tree refers to, [firstReferenced_, referenced_); the runs in it
    // the tree's streams lie in are read once the tree stands, and nothing between them (a
    // large stream left in the file may lie among small ones).
    std::shared_ptr<uint8_t[]> image_;
    uint64_t firstReferenced_ = kMaxFileSize;
    uint64_t referenced_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> referencedRuns_;
};

CfResult Reader::Read(std::unique_ptr<Node>& root) {
    for (auto step :
         {&Reader::ReadHeader, &Reader::ReadFat, &Reader::ReadDirectory, &Reader::ReadMiniStream}) {
        if (const CfResult r = (this->*step)(); r != CfResult::Ok) {
            return r;
        }
    }
    std::unique_ptr<Node> tree;
    if (const CfResult r = BuildTree(tree); r != CfResult::Ok) {
        return r;
    }
    // The tables go before the stream bytes come in, so the two never take memory at once.
    ReleaseTables();
    if (const CfResult r = FillImage(); r != CfResult::Ok) {
        return r;
    }
    root = std::move(tree);
    return CfResult::Ok;
}

CfResult Reader::ReadSectors(const std::vector<uint32_t>& sectors, std::span<uint8_t> out) const {
    for (size_t i = 0; i < sectors.size();) {
        const size_t end = RunEnd(sectors, i);
        const size_t from = i * kSectorSize;
        const size_t count = std::min<size_t>((end - i) * kSectorSize, out.size() - from);
        if (!InFile(sectors[i], count)) {
            return CfResult::FileCorrupt;
        }
        if (const CfResult r = source_.ReadAt(SectorOffset(sectors[i]), out.subspan(from, count));
            r != CfResult::Ok) {
            return r;
        }
        i = end;
    }
    return CfResult::Ok;
}

CfResult Reader::ReadIds(const std::vector<uint32_t>& sectors, Table<uint32_t>& out) const {
    out.resize(sectors.size() * kIdsPerSector);
    const auto bytes = std::as_writable_bytes(std::span(out));
    if (const CfResult r =
            ReadSectors(sectors, std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
        r != CfResult::Ok) {
        return r;
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (uint32_t& id : out) {
            id = __builtin_bswap32(id);
        }
    }
    return CfResult::Ok;
}

CfResult Reader::ReadHeader() {
    if (size_ < kHeaderSize || size_ > kMaxFileSize) {
        return CfResult::InvalidHeader;
    }
    if (const CfResult r = source_.ReadAt(0, header_); r != CfResult::Ok) {
        return r;
    }
    const uint8_t* h = header_.data();
    // The minor version differs between writers and nothing depends on it.
    if (!std::equal(kSignature.begin(), kSignature.end(), h) || Get16(h + kOffMajorVersion) != 3 ||
        Get16(h + kOffByteOrder) != 0xFFFE || Get16(h + kOffSectorShift) != 9 ||
        Get16(h + kOffMiniSectorShift) != 6 || Get32(h + kOffMiniCutoff) != kMiniStreamCutoff) {
        return CfResult::InvalidHeader;
    }
    sectorCount_ = static_cast<uint32_t>(std::min<uint64_t>(
        CeilDiv(size_ - kHeaderSize, kSectorSize), uint64_t{kMaxRegularSector} + 1));
    claimed_.assign(sectorCount_, 0);
    return CfResult::Ok;
}

CfResult Reader::ReadFat() {
    const uint8_t* h = header_.data();
    const uint32_t fatCount = Get32(h + kOffFatCount);
    if (fatCount > sectorCount_) {
        return CfResult::FileCorrupt;
    }
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (uint32_t i = 0; i < std::min(fatCount, kHeaderFatIds); ++i) {
        fatSectors.push_back(Get32(h + kOffHeaderDifat + 4 * i));
    }
    // The rest of the FAT sector ids come from the DIFAT chain: 127 ids and a link per sector.
    uint32_t difat = Get32(h + kOffFirstDifat);
    std::array<uint8_t, kSectorSize> sector{};
    while (fatSectors.size() < fatCount) {
        if (!InFile(difat, kSectorSize) || claimed_[difat]) {
            return CfResult::FileCorrupt;
        }
        claimed_[difat] = 1;
        if (const CfResult r = source_.ReadAt(SectorOffset(difat), sector); r != CfResult::Ok) {
            return r;
        }
        for (uint32_t i = 0; i + 1 < kIdsPerSector && fatSectors.size() < fatCount; ++i) {
            fatSectors.push_back(Get32(sector.data() + 4 * i));
        }
        difat = Get32(sector.data() + kSectorSize - 4);
    }
    for (const uint32_t s : fatSectors) {
        if (!InFile(s, kSectorSize) || claimed_[s]) {
            return CfResult::FileCorrupt;
        }
        claimed_[s] = 1;
    }
    return ReadIds(fatSectors, fat_);
}

CfResult Reader::Chain(uint32_t start, uint64_t limit, bool exact, std::vector<uint32_t>& out) {
    out.clear();
    uint32_t sector = start;
    while (out.size() < limit) {
        if (sector == kEndOfChain && !exact) {
            return CfResult::Ok;
        }
        if (sector >= sectorCount_ || sector >= fat_.size() || claimed_[sector]) {
            return CfResult::FileCorrupt;
        }
        claimed_[sector] = 1;
        out.push_back(sector);
        sector = fat_[sector];
    }
    return exact || sector == kEndOfChain ? CfResult::Ok : CfResult::FileCorrupt;
}

bool Reader::ClaimRun(uint32_t start, uint32_t count) {
    uint32_t claimed = 0;
    for (uint32_t sector = start; claimed < count; ++sector) {
        if (sector >= sectorCount_ || sector >= fat_.size() || claimed_[sector] ||
            (claimed + 1 < count && fat_[sector] != sector + 1)) {
            // Given back: the chain is walked again the general way.
            for (uint32_t i = 0; i < claimed; ++i) {
                claimed_[start + i] = 0;
            }
            return false;
        }
        claimed_[sector] = 1;
        ++claimed;
    }
    return true;
}

CfResult Reader::MiniChain(uint32_t start, uint64_t count, std::vector<uint32_t>& out) {
    out.clear();
    uint32_t sector = start;
    while (out.size() < count) {
        if (sector >= miniFat_.size() || sector >= miniClaimed_.size() || miniClaimed_[sector]) {
            return CfResult::FileCorrupt;
        }
        miniClaimed_[sector] = 1;
        out.push_back(sector);
        sector = miniFat_[sector];
    }
    return CfResult::Ok;
}

CfResult Reader::ReadDirectory() {
    std::vector<uint32_t> sectors;
    const uint32_t first = Get32(header_.data() + kOffFirstDirectory);
    if (const CfResult r = Chain(first, sectorCount_, false, sectors); r != CfResult::Ok) {
        return r;
    }
    if (sectors.empty()) {
        return CfResult::FileCorrupt;
    }
    directory_.resize(sectors.size() * kSectorSize);
    if (const CfResult r = ReadSectors(sectors, directory_); r != CfResult::Ok) {
        return r;
    }
    entryCount_ = static_cast<uint32_t>(sectors.size() * kEntriesPerSector);
    if (directory_[kEntType] != kTypeRoot) {
        return CfResult::FileCorrupt;
    }
    return CfResult::Ok;
}

CfResult Reader::ReadMiniStream() {
    const uint8_t* root = directory_.data();
    // Version 3 keeps sizes in the low 32 bits; older writers left junk in the high half.
    const uint32_t size = Get32(root + kEntSize);
    std::vector<uint32_t> sectors;
    if (size > 0) {
        if (size > size_) {
            return CfResult::FileCorrupt;
        }
        const uint64_t count = CeilDiv(size, kSectorSize);
        if (const CfResult r = Chain(Get32(root + kEntStart), count, true, sectors);
            r != CfResult::Ok) {
            return r;
        }
        miniStreamSize_ = size;
        if (IsRun(sectors) && InFile(sectors.front(), size)) {
            miniStreamInFile_ = true;
            miniStreamOffset_ = SectorOffset(sectors.front());
        } else {
            miniCopy_.resize(size);
            if (const CfResult r = ReadSectors(sectors, miniCopy_); r != CfResult::Ok) {
                return r;
            }
        }
    }
    const uint32_t miniFatCount = Get32(header_.data() + kOffMiniFatCount);
    if (miniFatCount == 0) {
        return CfResult::Ok;
    }
    if (const CfResult r =
            Chain(Get32(header_.data() + kOffFirstMiniFat), sectorCount_, false, sectors);
        r != CfResult::Ok) {
        return r;
    }
    if (const CfResult r = ReadIds(sectors, miniFat_); r != CfResult::Ok) {
        return r;
    }
    miniClaimed_.assign(std::min<size_t>(miniFat_.size(), miniStreamSize_ / kMiniSectorSize), 0);
    return CfResult::Ok;
}

CfResult Reader::ReadEntryName(uint32_t id, std::u16string& name) const {
    const uint8_t* e = directory_.data() + size_t{id} * kEntrySize;
    const uint16_t bytes = Get16(e + kEntNameLength);
    if (bytes < 4 || bytes > 2 * (kMaxNameUnits + 1) || bytes % 2 != 0) {
        return CfResult::FileCorrupt;
    }
    name.clear();
    for (uint32_t i = 0; i + 1 < bytes / 2u; ++i) {
        const char16_t unit = Get16(e + kEntName + 2 * i);
        if (unit == 0) {
            return CfResult::FileCorrupt;
        }
        name.push_back(unit);
    }
    // A name the interface would refuse could be listed but never opened.
    return CompoundFile::IsValidName(name) ? CfResult::Ok : CfResult::FileCorrupt;
}

const uint8_t* Reader::ImageAt(uint64_t offset, uint64_t count) {
    if (!image_) {
        image_ = NewImageBuffer(static_cast<size_t>(size_));
    }
    firstReferenced_ = std::min(firstReferenced_, offset);
    referenced_ = std::max(referenced_, offset + count);
    referencedRuns_.emplace_back(offset, offset + count);
    return image_.get() + offset;
}

CfResult Reader::ReadStream(uint32_t id, Node& node) {
    const uint8_t* e = directory_.data() + size_t{id} * kEntrySize;
    const uint32_t size = Get32(e + kEntSize);
    const uint32_t start = Get32(e + kEntStart);
    if (size == 0) {
        return CfResult::Ok;
    }
    const bool mini = size < kMiniStreamCutoff;
    if (size > (mini ? miniStreamSize_ : size_)) {
        return CfResult::FileCorrupt; // checked before anything is allocated
    }
    const auto count = static_cast<uint32_t>(CeilDiv(size, mini ? kMiniSectorSize : kSectorSize));
    // A stream in one run of sectors is not copied: a large one is read from the file when
    // asked for, another refers to the part of the file read once the tree stands (a small one
    // only when the mini stream lies in the file too).
    if (!mini && ClaimRun(start, count)) {
        // The last sector lies furthest into the file.
        const uint64_t tail = size - uint64_t{count - 1} * kSectorSize;
        if (!InFile(start + count - 1, tail)) {
            return CfResult::FileCorrupt;
        }
        const uint64_t offset = SectorOffset(start);
        if (shared_ && size >= kStreamLeftInFile) {
            node.fileRun = std::make_shared<const FileRun>(
                FileRun{.file = shared_, .at = offset, .size = size});
        } else {
            node.imageRun = std::span(ImageAt(offset, size), size);
            node.image = image_;
        }
        return CfResult::Ok;
    }
    std::vector<uint32_t> sectors;
    const CfResult r = mini ? MiniChain(start, count, sectors) : Chain(start, count, true, sectors);
    if (r != CfResult::Ok) {
        return r;
    }
    // Every mini sector of the chain lies inside the mini stream; a sector of a large stream
    // may lie past the end of the file.
    for (size_t i = 0; !mini && i < sectors.size(); ++i) {
        if (!InFile(sectors[i], std::min<uint64_t>(kSectorSize, size - i * kSectorSize))) {
            return CfResult::FileCorrupt;
        }
    }
    if (IsRun(sectors) && (!mini || miniStreamInFile_)) {
        const uint64_t offset = mini ? miniStreamOffset_ + uint64_t{sectors[0]} * kMiniSectorSize
                                     : SectorOffset(sectors[0]);
        node.imageRun = std::span(ImageAt(offset, size), size);
        node.image = image_;
        return CfResult::Ok;
    }
    node.data = std::make_shared<StreamBytes>();
    return CopyStream(sectors, mini, size, *node.data);
}

CfResult Reader::CopyStream(const std::vector<uint32_t>& sectors, bool mini, uint32_t size,
                            StreamBytes& out) const {
    constexpr size_t kBuffer = size_t{64} << 10;
    const uint32_t sectorSize = mini ? kMiniSectorSize : kSectorSize;
    std::vector<uint8_t> buffer;
    out.Reserve(size);
    for (size_t i = 0; i < sectors.size();) {
        const size_t end = RunEnd(sectors, i);
        const uint64_t from = uint64_t{i} * sectorSize;
        const uint64_t count = std::min<uint64_t>(uint64_t{end - i} * sectorSize, size - from);
        const uint64_t at = uint64_t{sectors[i]} * sectorSize;
        if (mini && !miniStreamInFile_) {
            out.Write(from, std::span(miniCopy_).subspan(at, count));
        } else {
            const uint64_t offset = mini ? miniStreamOffset_ + at : SectorOffset(sectors[i]);
            for (uint64_t done = 0; done < count;) {
                const auto n = static_cast<size_t>(std::min<uint64_t>(count - done, kBuffer));
                buffer.resize(n);
                if (const CfResult r = source_.ReadAt(offset + done, buffer); r != CfResult::Ok) {
                    return r;
                }
                out.Write(from + done, buffer);
                done += n;
            }
        }
        i = end;
    }
    return CfResult::Ok;
}

void Reader::ReleaseTables() {
    // Swapped with empty ones: clearing would keep the memory.
    Table<uint32_t>().swap(fat_);
    Table<uint8_t>().swap(claimed_);
    Table<uint32_t>().swap(miniFat_);
    Table<uint8_t>().swap(miniClaimed_);
    Table<uint8_t>().swap(directory_);
    Table<uint8_t>().swap(miniCopy_);
}

CfResult Reader::FillImage() {
    if (!image_) {
        return CfResult::Ok;
    }
    TrimImage(image_, referenced_);
    // Runs closer than this are read in one go, the bytes between them along.
    constexpr uint64_t kGapReadAlong = uint64_t{256} << 10;
    std::ranges::sort(referencedRuns_);
    for (size_t i = 0; i < referencedRuns_.size();) {
        const uint64_t from = referencedRuns_[i].first;
        uint64_t to = referencedRuns_[i].second;
        for (++i; i < referencedRuns_.size() && referencedRuns_[i].first <= to + kGapReadAlong;
             ++i) {
            to = std::max(to, referencedRuns_[i].second);
        }
        if (const CfResult r = source_.ReadAt(from, std::span(image_.get() + from, to - from));
            r != CfResult::Ok) {
            return r;
        }
    }
    referencedRuns_.clear();
    referencedRuns_.shrink_to_fit();
    return CfResult::Ok;
}

CfResult Reader::BuildTree(std::unique_ptr<Node>& root) {
    auto top = NewNode(u"Root Entry", CfElementType::Storage);
    std::vector<uint8_t> visited(entryCount_, 0);
    visited[0] = 1;
    struct Pending {
        uint32_t entry;
        Node* node;
        uint32_t depth;
    };
    std::vector<Pending> storages{{0, top.get(), 0}};
    std::vector<uint32_t> siblings;
    while (!storages.empty()) {
        const Pending storage = storages.back();
        storages.pop_back();
        siblings.assign(1,
                        Get32(directory_.data() + size_t{storage.entry} * kEntrySize + kEntChild));
        // Walk the sibling tree of the storage's children; every entry may be met once only,
        // which bounds the walk and refuses cycles and shared subtrees.
        while (!siblings.empty()) {
            const uint32_t id = siblings.back();
            siblings.pop_back();
            if (id == kNoEntry) {
                continue;
            }
            if (id >= entryCount_ || visited[id]) {
                return CfResult::FileCorrupt;
            }
            visited[id] = 1;
            const uint8_t* e = directory_.data() + size_t{id} * kEntrySize;
            const uint8_t type = e[kEntType];
            if (type != kTypeStorage && type != kTypeStream) {
                return CfResult::FileCorrupt;
            }
            if (e[kEntColor] != kRed && e[kEntColor] != kBlack) {
                return CfResult::FileCorrupt;
            }
            siblings.push_back(Get32(e + kEntLeft));
            siblings.push_back(Get32(e + kEntRight));
            std::u16string name;
            if (const CfResult r = ReadEntryName(id, name); r != CfResult::Ok) {
                return r;
            }
            const auto kind = type == kTypeStorage ? CfElementType::Storage : CfElementType::Stream;
            auto [it, inserted] = storage.node->children.emplace(name, NewNode(name, kind));
            if (!inserted) {
                return CfResult::FileCorrupt; // two children whose names compare equal
            }
            if (kind == CfElementType::Stream) {
                if (const CfResult r = ReadStream(id, *it->second); r != CfResult::Ok) {
                    return r;
                }
            } else {
                if (storage.depth + 1 > kMaxDepth) {
                    return CfResult::FileCorrupt;
                }
                storages.push_back({id, it->second.get(), storage.depth + 1});
            }
        }
    }
    root = std::move(top);
    return CfResult::Ok;
}

// Gives the sorted children [first, last) of one storage a balanced sibling tree. Every level
// but the last is full, so colouring the nodes of the last level red (and all others black)
// gives every path from the top the same number of black nodes, as a red-black tree needs.
struct EntryRec {
    const Node* node = nullptr;
    uint32_t left = kNoEntry;
    uint32_t right = kNoEntry;
    uint32_t child = kNoEntry;
    uint8_t color = kBlack;
    uint32_t start = kEndOfChain;
    uint32_t depthInTree = 0;
};

uint32_t Balance(Table<EntryRec>& entries, uint32_t first, uint32_t last, uint32_t depth,
                 uint32_t& maxDepth) {
    if (first >= last) {
        return kNoEntry;
    }
    const uint32_t mid = first + (last - first) / 2;
    entries[mid].depthInTree = depth;
    maxDepth = std::max(maxDepth, depth);
    entries[mid].left = Balance(entries, first, mid, depth + 1, maxDepth);
    entries[mid].right = Balance(entries, mid + 1, last, depth + 1, maxDepth);
    return mid;
}

void PutEntry(uint8_t* e, const EntryRec& rec, uint8_t type, uint64_t size) {
    const std::u16string& name = rec.node->name;
    for (size_t i = 0; i < name.size(); ++i) {
        Put16(e + kEntName + 2 * i, name[i]);
    }
    Put16(e + kEntNameLength, static_cast<uint16_t>(2 * (name.size() + 1)));
    e[kEntType] = type;
    e[kEntColor] = rec.color;
    Put32(e + kEntLeft, rec.left);
    Put32(e + kEntRight, rec.right);
    Put32(e + kEntChild, rec.child);
    Put32(e + kEntStart, rec.start);
    Put32(e + kEntSize, static_cast<uint32_t>(size));
}

void PutUnusedEntry(uint8_t* e) {
    Put32(e + kEntLeft, kNoEntry);
    Put32(e + kEntRight, kNoEntry);
    Put32(e + kEntChild, kNoEntry);
}

constexpr std::array<uint8_t, kSectorSize> kZeros{};

} // namespace

CfResult BytesSource::ReadAt(uint64_t at, std::span<uint8_t> into) const {
    if (at > bytes_.size() || into.size() > bytes_.size() - at) {
        return CfResult::FileCorrupt;
    }
    std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(at), into.size(), into.begin());
    return CfResult::Ok;
}

CfResult ReadTree(const ImageSource& source, std::unique_ptr<Node>& root) {
    return Reader(source).Read(root);
}

CfResult ReadTree(const std::shared_ptr<const ImageSource>& source, std::unique_ptr<Node>& root) {
    return Reader(*source, source).Read(root);
}

CfResult ReadTree(std::span<const uint8_t> bytes, std::unique_ptr<Node>& root) {
    return ReadTree(BytesSource(bytes), root);
}

static_assert(kSpillAt == kHeaderSize, "a spilled stream lies where the largest stream goes");

CfResult FileImage::Build(const Node& root, bool spillInPlace) {
    // Directory order: breadth first, the children of each storage in name order, so the same
    // tree always gives the same entries.
    Table<EntryRec> entries(1);
    entries[0].node = &root;
    for (size_t at = 0; at < entries.size(); ++at) {
        const Node& node = *entries[at].node;
        if (node.type != CfElementType::Storage || node.children.empty()) {
            continue;
        }
        if (const size_t needed = entries.size() + node.children.size();
            needed > entries.capacity()) {
            entries.reserve(std::max(needed, 2 * entries.capacity()));
        }
        const auto first = static_cast<uint32_t>(entries.size());
        for (const auto& [name, child] : node.children) {
            EntryRec rec;
            rec.node = child.get();
            entries.push_back(rec);
        }
        const auto last = static_cast<uint32_t>(entries.size());
        uint32_t maxDepth = 0;
        entries[at].child = Balance(entries, first, last, 0, maxDepth);
        for (uint32_t i = first; i < last; ++i) {
            entries[i].color = entries[i].depthInTree == maxDepth && maxDepth > 0 ? kRed : kBlack;
        }
    }

    // Sectors: regular streams, then the mini stream, the directory, the mini FAT, the FAT and
    // the DIFAT, each in one run. The largest stream goes first (the first in directory order
    // of equals), the others follow in directory order: a large stream being written goes to a
    // spill file at the place of the first stream, and is mostly the largest of its file.
    std::vector<uint32_t> miniFat;
    std::vector<uint32_t> bigStreams;
    for (uint32_t i = 1; i < entries.size(); ++i) {
        const Node& node = *entries[i].node;
        const uint64_t size = node.Size();
        if (node.type != CfElementType::Stream || size == 0) {
            continue;
        }
        if (size > CfMaxStreamSize) {
            return CfResult::MediumFull;
        }
        if (size < kMiniStreamCutoff) {
            const auto count = static_cast<uint32_t>(CeilDiv(size, kMiniSectorSize));
            entries[i].start = static_cast<uint32_t>(miniFat.size());
            for (uint32_t k = 1; k < count; ++k) {
                miniFat.push_back(static_cast<uint32_t>(miniFat.size() + 1));
            }
            miniFat.push_back(kEndOfChain);
        } else {
            bigStreams.push_back(i);
        }
    }
    const auto largest = std::ranges::max_element(bigStreams, [&](uint32_t a, uint32_t b) {
        return entries[a].node->Size() < entries[b].node->Size();
    });
    if (largest != bigStreams.end()) {
        std::rotate(bigStreams.begin(), largest, largest + 1);
    }
    uint64_t sector = 0;
    for (const uint32_t i : bigStreams) {
        entries[i].start = static_cast<uint32_t>(sector);
        sector += CeilDiv(entries[i].node->Size(), kSectorSize);
    }
    const uint64_t miniStreamSize = uint64_t{miniFat.size()} * kMiniSectorSize;
    const uint64_t miniStreamStart = sector;
    const uint64_t miniStreamSectors = CeilDiv(miniStreamSize, kSectorSize);
    entries[0].start = miniStreamSize > 0 ? static_cast<uint32_t>(miniStreamStart) : kEndOfChain;
    sector += miniStreamSectors;
    const uint64_t directoryStart = sector;
    const uint64_t directorySectors = CeilDiv(entries.size(), kEntriesPerSector);
    sector += directorySectors;
    const uint64_t miniFatStart = sector;
    const uint64_t miniFatSectors = CeilDiv(miniFat.size(), kIdsPerSector);
    sector += miniFatSectors;
    // The FAT covers every sector, its own and the DIFAT's included: grow both until they fit.
    uint64_t fatSectors = 0;
    uint64_t difatSectors = 0;
    for (;;) {
        difatSectors =
            fatSectors > kHeaderFatIds ? CeilDiv(fatSectors - kHeaderFatIds, kIdsPerSector - 1) : 0;
        const uint64_t needed = CeilDiv(sector + fatSectors + difatSectors, kIdsPerSector);
        if (needed <= fatSectors) {
            break;
        }
        fatSectors = needed;
    }
    const uint64_t fatStart = sector;
    const uint64_t difatStart = fatStart + fatSectors;
    const uint64_t total = difatStart + difatSectors;
    if (total > uint64_t{kMaxRegularSector} + 1 ||
        kHeaderSize + total * kSectorSize > kMaxFileSize) {
        return CfResult::MediumFull;
    }

    // FAT: every run is a chain of consecutive sectors.
    fat_.assign(fatSectors * kSectorSize, 0xFF);
    auto setFat = [&](uint64_t s, uint32_t value) { Put32(fat_.data() + 4 * s, value); };
    auto chainRun = [&](uint64_t first, uint64_t count) {
        for (uint64_t k = 0; k < count; ++k) {
            setFat(first + k, k + 1 < count ? static_cast<uint32_t>(first + k + 1) : kEndOfChain);
        }
    };
    for (uint32_t i : bigStreams) {
        chainRun(entries[i].start, CeilDiv(entries[i].node->Size(), kSectorSize));
    }
    chainRun(miniStreamStart, miniStreamSectors);
    chainRun(directoryStart, directorySectors);
    chainRun(miniFatStart, miniFatSectors);
    for (uint64_t k = 0; k < fatSectors; ++k) {
        setFat(fatStart + k, kFatSector);
    }
    for (uint64_t k = 0; k < difatSectors; ++k) {
        setFat(difatStart + k, kDifatSector);
    }

    // Header, with the first 109 FAT sector ids; the DIFAT sectors hold the rest.
    header_.assign(kHeaderSize, 0);
    uint8_t* h = header_.data();
    std::copy(kSignature.begin(), kSignature.end(), h);
    Put16(h + kOffMinorVersion, 0x003E);
    Put16(h + kOffMajorVersion, 3);
    Put16(h + kOffByteOrder, 0xFFFE);
    Put16(h + kOffSectorShift, 9);
    Put16(h + kOffMiniSectorShift, 6);
    Put32(h + kOffFatCount, static_cast<uint32_t>(fatSectors));
    Put32(h + kOffFirstDirectory, static_cast<uint32_t>(directoryStart));
    Put32(h + kOffMiniCutoff, kMiniStreamCutoff);
    Put32(h + kOffFirstMiniFat,
          miniFatSectors > 0 ? static_cast<uint32_t>(miniFatStart) : kEndOfChain);
    Put32(h + kOffMiniFatCount, static_cast<uint32_t>(miniFatSectors));
    Put32(h + kOffFirstDifat, difatSectors > 0 ? static_cast<uint32_t>(difatStart) : kEndOfChain);
    Put32(h + kOffDifatCount, static_cast<uint32_t>(difatSectors));
    for (uint32_t i = 0; i < kHeaderFatIds; ++i) {
        Put32(h + kOffHeaderDifat + 4 * i,
              i < fatSectors ? static_cast<uint32_t>(fatStart + i) : kFreeSector);
    }
    difat_.assign(difatSectors * kSectorSize, 0xFF);
    for (uint64_t k = 0; k < difatSectors; ++k) {
        uint8_t* p = difat_.data() + k * kSectorSize;
        for (uint32_t i = 0; i + 1 < kIdsPerSector; ++i) {
            const uint64_t fatIndex = kHeaderFatIds + k * (kIdsPerSector - 1) + i;
            if (fatIndex < fatSectors) {
                Put32(p + 4 * i, static_cast<uint32_t>(fatStart + fatIndex));
            }
        }
        Put32(p + kSectorSize - 4,
              k + 1 < difatSectors ? static_cast<uint32_t>(difatStart + k + 1) : kEndOfChain);
    }

    // Directory and mini FAT.
    directory_.assign(directorySectors * kSectorSize, 0);
    for (size_t i = 0; i < directorySectors * kEntriesPerSector; ++i) {
        uint8_t* e = directory_.data() + i * kEntrySize;
        if (i >= entries.size()) {
            PutUnusedEntry(e);
            continue;
        }
        const Node& node = *entries[i].node;
        if (i == 0) {
            PutEntry(e, entries[0], kTypeRoot, miniStreamSize);
        } else if (node.type == CfElementType::Storage) {
            EntryRec rec = entries[i];
            rec.start = 0;
            PutEntry(e, rec, kTypeStorage, 0);
        } else {
            PutEntry(e, entries[i], kTypeStream, node.Size());
        }
    }
    miniFat_.assign(miniFatSectors * kSectorSize, 0xFF);
    for (size_t i = 0; i < miniFat.size(); ++i) {
        Put32(miniFat_.data() + 4 * i, miniFat[i]);
    }

    // Mini stream: each small stream padded to whole mini sectors.
    miniStream_.assign(miniStreamSectors * kSectorSize, 0);
    for (uint32_t i = 1; i < entries.size(); ++i) {
        const Node& node = *entries[i].node;
        if (node.type == CfElementType::Stream && node.Size() > 0 &&
            node.Size() < kMiniStreamCutoff) {
            size_t read = 0;
            if (const CfResult r = node.Read(
                    0, std::span(miniStream_).subspan(size_t{entries[i].start} * kMiniSectorSize),
                    read);
                r != CfResult::Ok) {
                return r;
            }
        }
    }

    pieces_.clear();
    loaded_.clear();
    inPlace_ = nullptr;
    pieces_.reserve(2 * bigStreams.size() + 8); // streams we wrote are mostly one chunk
    pieces_.push_back(header_);
    for (uint32_t i : bigStreams) {
        const Node& node = *entries[i].node;
        if (spillInPlace && i == bigStreams.front() && node.spill && node.spill->TakesSave()) {
            inPlace_ = node.spill.get();
        } else if (const CfResult r = node.AppendPieces(pieces_, loaded_); r != CfResult::Ok) {
            return r;
        }
        if (const size_t tail = node.Size() % kSectorSize; tail != 0) {
            pieces_.push_back(std::span(kZeros.data(), kSectorSize - tail));
        }
    }
    for (const Table<uint8_t>* table : {&miniStream_, &directory_, &miniFat_, &fat_, &difat_}) {
        if (!table->empty()) {
            pieces_.push_back(*table);
        }
    }
    size_ = kHeaderSize + total * kSectorSize;
    return CfResult::Ok;
}

Bytes FileImage::Flatten() const {
    Bytes out;
    out.reserve(size_);
    for (const auto& piece : pieces_) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

} // namespace cf
