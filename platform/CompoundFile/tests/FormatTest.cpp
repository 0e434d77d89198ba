// The on-disk form: damaged files, deterministic output, the sibling trees written.

#include "CompoundFile/CfFormat.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace cftest;

namespace {

// Checks the bytes of compound files: how damaged ones are refused, how scattered ones are read
// and what the writer lays down. An image is made through the public interface or by hand, changed
// at offsets worked out from its own header, and opened again from memory or from disk. Put32 and
// Get32 handle the little-endian numbers, and Layout turns sector, FAT and directory numbers into
// offsets. Those offsets hold for small images with 512-byte sectors, as Layout looks only at the
// first FAT sector and the start of the directory.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift, because a value of 0x80 or more moved up by 24
    // bits does not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Writes in place with the low byte first, so 4096 becomes 00 10 00 00. The four bytes must
// already exist; the vector does not grow.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Offsets in an image, read from its header as a reader would.
struct Layout {
    // A reference, so the offsets follow the vector as it changes or grows, and the vector must
    // outlive the Layout. The damage tests bind it to the good image, so their offsets do not move
    // with the damage.
    const std::vector<uint8_t>& image;
    // Sector 0 starts right after the 512-byte header, so sector 3 is at 2048.
    size_t Sector(uint32_t s) const { return 512 + size_t{s} * 512; }
    uint32_t FirstFatSector() const { return Get32(image, 76); }
    // One FAT sector holds 128 entries of 4 bytes, so this is right only for sectors 0 to 127.
    size_t FatEntry(uint32_t s) const { return Sector(FirstFatSector()) + 4 * size_t{s}; }
    // Four entries of 128 bytes fill a sector. Id 4 gives the start of the next sector, which is
    // its entry only if the directory's second sector follows the first.
    size_t Entry(uint32_t id) const {
        return Sector(Get32(image, 48)) + 128 * size_t{id}; // first directory sector only
    }
};

std::vector<uint8_t> ImageOf(const std::function<void(CfStorage&)>& build,
                             const std::string& scratch) {
    std::shared_ptr<CfStorage> root;
    EXPECT_EQ(CompoundFile::Create(scratch, kCreateReadWrite, root), CfResult::Ok);
    build(*root);
    EXPECT_EQ(root->Commit(), CfResult::Ok);
    // The handle is dropped before the file is read, so the bytes returned are the finished file.
    root.reset();
    return ReadFileBytes(scratch);
}

// Reads the whole tree through the public interface, every stream to its end.
CfResult ReadEverything(const std::vector<uint8_t>& image) {
    std::shared_ptr<CfStorage> root;
    // An error can be returned only from here: the walk below reports its own failures as test
    // failures. The damage tests therefore ask for damage to be found when the file is opened.
    const CfResult r = CompoundFile::OpenBytes(image, root);
    if (r != CfResult::Ok) {
        return r;
    }
    // A stack of open storages in place of recursion; a child is pushed when its parent is listed
    // and read later.
    std::vector<std::shared_ptr<CfStorage>> pending{root};
    while (!pending.empty()) {
        auto storage = pending.back();
        pending.pop_back();
        std::vector<CfStat> stats;
        EXPECT_EQ(storage->Enumerate(stats), CfResult::Ok);
        for (const auto& stat : stats) {
            if (stat.type == CfElementType::Storage) {
                std::shared_ptr<CfStorage> child;
                EXPECT_EQ(storage->OpenStorage(stat.name, kRead, child), CfResult::Ok);
                pending.push_back(child);
            } else {
                GetStream(*storage, stat.name);
            }
        }
    }
    return CfResult::Ok;
}

class Format : public ScratchFolder {};

// Root entry 0, then "Big" (entry 1, 5000 bytes in sectors 0..9) and "Small" (entry 2, 100
// bytes in the mini stream), then "Storage" (entry 3) holding "Inner" (entry 4).
std::vector<uint8_t> GoodImage(const std::string& scratch) {
    return ImageOf(
        [](CfStorage& root) {
            // 5000 bytes need ten sectors, as nine hold only 4608. The streams below are under
            // 4096 bytes and share the mini stream.
            PutStream(root, u"Big", Pattern(5000, 1));
            PutStream(root, u"Small", Pattern(100, 2));
            std::shared_ptr<CfStorage> storage;
            // ASSERT_EQ returns without a value, so it can stand only in a function returning
            // void, as this lambda does.
            ASSERT_EQ(root.CreateStorage(u"Storage", kCreateReadWrite, storage), CfResult::Ok);
            PutStream(*storage, u"Inner", Pattern(10, 3));
        },
        scratch);
}

TEST_F(Format, DamagedFilesFailQuicklyWithAnError) {
    const std::vector<uint8_t> good = GoodImage(PathOf("good.cfb"));
    // The undamaged image must read well, or the errors below would prove nothing.
    ASSERT_EQ(ReadEverything(good), CfResult::Ok);
    const Layout at{good};
    // The rows below take "Big" as entry 1 and "Small" as entry 2, which agrees with this order.
    ASSERT_EQ(CompoundFile::CompareNames(u"Big", u"Small"), -1);
    struct Row {
        const char* what;
        // Edits a copy of the good image in place and may also shorten it.
        std::function<void(std::vector<uint8_t>&)> damage;
        CfResult expected;
    };
    // "Big" occupies sectors 0 to 9, so setting the FAT entry of 3 to 1 makes the loop 1, 2, 3, 1,
    // and an end mark there leaves 2048 of 5000 bytes. "Small" with size 4096 and start 0 leaves
    // the mini stream and claims the first sector of "Big"; with 4000 it is still looked for in
    // the mini stream, which is far shorter. A name length counts bytes with the terminator, 8 for
    // "Big", so 7 is odd and 66 exceeds the 64-byte field.
    const Row rows[] = {
        {"empty file", [](auto& b) { b.clear(); }, CfResult::InvalidHeader},
        {"cut inside the header", [](auto& b) { b.resize(300); }, CfResult::InvalidHeader},
        {"cut after the header", [](auto& b) { b.resize(512); }, CfResult::FileCorrupt},
        {"cut inside a stream", [](auto& b) { b.resize(512 + 5 * 512); }, CfResult::FileCorrupt},
        {"bad signature", [](auto& b) { b[0] = 0; }, CfResult::InvalidHeader},
        {"version 4", [](auto& b) { b[26] = 4; }, CfResult::InvalidHeader},
        {"big-endian mark", [](auto& b) { b[28] = 0xFF, b[29] = 0xFE; }, CfResult::InvalidHeader},
        {"sector shift 12", [](auto& b) { b[30] = 12; }, CfResult::InvalidHeader},
        {"FAT count beyond the file", [](auto& b) { Put32(b, 44, 0x7FFFFFFF); },
         CfResult::FileCorrupt},
        {"FAT sector beyond the file", [](auto& b) { Put32(b, 76, 0x00FFFFFF); },
         CfResult::FileCorrupt},
        {"cyclic FAT in a stream", [&](auto& b) { Put32(b, at.FatEntry(3), 1); },
         CfResult::FileCorrupt},
        {"FAT chain pointing past the file", [&](auto& b) { Put32(b, at.FatEntry(3), 0x00FFFFFF); },
         CfResult::FileCorrupt},
        {"stream chain ending early", [&](auto& b) { Put32(b, at.FatEntry(3), 0xFFFFFFFE); },
         CfResult::FileCorrupt},
        {"two streams sharing sectors",
         [&](auto& b) { Put32(b, at.Entry(2) + 120, 4096), Put32(b, at.Entry(2) + 116, 0); },
         CfResult::FileCorrupt},
        {"cyclic directory chain",
         [&](auto& b) { Put32(b, at.FatEntry(Get32(b, 48)), Get32(b, 48)); },
         CfResult::FileCorrupt},
        {"sibling tree pointing at itself", [&](auto& b) { Put32(b, at.Entry(1) + 68, 1); },
         CfResult::FileCorrupt},
        {"child pointing back at the root", [&](auto& b) { Put32(b, at.Entry(3) + 76, 0); },
         CfResult::FileCorrupt},
        {"storage holding its own parent", [&](auto& b) { Put32(b, at.Entry(4) + 68, 3); },
         CfResult::FileCorrupt},
        {"sibling beyond the directory", [&](auto& b) { Put32(b, at.Entry(1) + 72, 5000); },
         CfResult::FileCorrupt},
        {"stream larger than the file", [&](auto& b) { Put32(b, at.Entry(1) + 120, 0x7FFFFFF0); },
         CfResult::FileCorrupt},
        {"small stream larger than the mini stream",
         [&](auto& b) { Put32(b, at.Entry(2) + 120, 4000); }, CfResult::FileCorrupt},
        {"mini stream larger than the file",
         [&](auto& b) { Put32(b, at.Entry(0) + 120, 0xFFFFFF00); }, CfResult::FileCorrupt},
        {"cyclic mini FAT", [&](auto& b) { Put32(b, at.Sector(Get32(b, 60)), 0); },
         CfResult::FileCorrupt},
        {"odd name length", [&](auto& b) { b[at.Entry(1) + 64] = 7; }, CfResult::FileCorrupt},
        {"name length past the field", [&](auto& b) { b[at.Entry(1) + 64] = 66; },
         CfResult::FileCorrupt},
        {"unused entry in the tree", [&](auto& b) { b[at.Entry(2) + 66] = 0; },
         CfResult::FileCorrupt},
        {"root entry of the wrong type", [&](auto& b) { b[at.Entry(0) + 66] = 1; },
         CfResult::FileCorrupt},
        {"two children of one name",
         [&](auto& b) {
             // 68 bytes cover the name, its length, the type and the colour. The links, start and
             // size of entry 2 stay its own, so the equal name is the only damage.
             std::copy_n(b.begin() + at.Entry(1), 68, b.begin() + at.Entry(2)); // "Big" again
         },
         CfResult::FileCorrupt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bad = good;
        row.damage(bad);
        // The time limit catches a reader that goes round a loop many times, or works through a
        // huge claimed size, before it gives up.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadEverything(bad), row.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // The same bytes go through a file as well, since opening by path must find the same
        // damage as opening from memory.
        WriteFileBytes(PathOf("bad.cfb"), bad);
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Open(PathOf("bad.cfb"), kRead, root), row.expected);
    }
}

// A small file whose FAT sector list runs past the header's 109 ids into two DIFAT sectors:
// 240 FAT sectors (far more than its few sectors need, which is allowed), then the two DIFAT
// sectors, then one directory sector holding only the root.
std::vector<uint8_t> DifatImage() {
    constexpr uint32_t kFat = 240, kDifat0 = 240, kDifat1 = 241, kDirectory = 242;
    // Filling with 0xFF marks the unset FAT entries as free, so only the sectors in use need a
    // value below.
    std::vector<uint8_t> b(512 + 243 * 512, 0xFF);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), b.begin());
    // The header fields are cleared up to offset 76, where the list of FAT sectors starts, and
    // then set one by one.
    std::fill(b.begin() + 8, b.begin() + 76, 0);
    b[24] = 0x3E, b[26] = 3, b[28] = 0xFE, b[29] = 0xFF, b[30] = 9, b[32] = 6;
    Put32(b, 44, kFat);
    Put32(b, 48, kDirectory);
    Put32(b, 56, 4096);
    Put32(b, 60, 0xFFFFFFFE);
    Put32(b, 68, kDifat0);
    Put32(b, 72, 2);
    auto sector = [](uint32_t s) { return 512 + size_t{s} * 512; };
    for (uint32_t i = 0; i < kFat; ++i) {
        // Ids 0 to 108 go into the header, the last at 76 + 432 = 508. The first DIFAT sector
        // takes 109 to 235, as its last 4 bytes are the link to the next, and the second takes 236
        // to 239.
        const size_t at = i < 109         ? 76 + 4 * i
                          : i < 109 + 127 ? sector(kDifat0) + 4 * (i - 109)
                                          : sector(kDifat1) + 4 * (i - 109 - 127);
        Put32(b, at, i);
    }
    Put32(b, sector(kDifat0) + 508, kDifat1);
    Put32(b, sector(kDifat1) + 508, 0xFFFFFFFE);
    for (uint32_t i = 0; i < kFat; ++i) {
        // 240 entries of 4 bytes run past sector 0 into sector 1. That works because FAT sectors 0
        // and 1 are neighbours in the file as well as in the list.
        Put32(b, sector(0) + 4 * i, 0xFFFFFFFD);
    }
    Put32(b, sector(0) + 4 * kDifat0, 0xFFFFFFFC);
    Put32(b, sector(0) + 4 * kDifat1, 0xFFFFFFFC);
    Put32(b, sector(0) + 4 * kDirectory, 0xFFFFFFFE);
    const size_t root = sector(kDirectory);
    std::fill(b.begin() + root, b.begin() + root + 512, 0);
    for (size_t e = root; e < root + 512; e += 128) {
        // A link of 0 would mean entry 0, so the four entries need the "none" value after the
        // sector was cleared.
        Put32(b, e + 68, 0xFFFFFFFF), Put32(b, e + 72, 0xFFFFFFFF), Put32(b, e + 76, 0xFFFFFFFF);
    }
    const char16_t name[] = u"Root Entry";
    for (size_t i = 0; i < 10; ++i) {
        b[root + 2 * i] = static_cast<uint8_t>(name[i]);
    }
    // The length is in bytes with the terminator: (10 + 1) * 2 = 22. The two bytes after it are
    // the root type and the colour black.
    b[root + 64] = 22, b[root + 66] = 5, b[root + 67] = 1;
    // There is no mini stream: the start is an end mark and the size stays 0.
    Put32(b, root + 116, 0xFFFFFFFE);
    return b;
}

TEST_F(Format, DamagedDifatChainFails) {
    const std::vector<uint8_t> good = DifatImage();
    ASSERT_EQ(ReadEverything(good), CfResult::Ok);
    const Layout at{good};
    // No column for the result, because each row here must give FileCorrupt.
    struct Row {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Offset 508 of sector 240 is the link to the second DIFAT sector, so an end mark there leaves
    // 236 of the 240 ids promised. The last row puts 3 in place of 236, and the header already
    // lists sector 3.
    const Row rows[] = {
        {"DIFAT sector listing itself as a FAT sector",
         [&](auto& b) { Put32(b, at.Sector(240), 240); }},
        {"DIFAT chain looping", [&](auto& b) { Put32(b, at.Sector(240) + 508, 240); }},
        {"DIFAT chain ending early", [&](auto& b) { Put32(b, at.Sector(240) + 508, 0xFFFFFFFE); }},
        {"DIFAT sector beyond the file", [&](auto& b) { Put32(b, 68, 0x00FFFFFF); }},
        {"FAT sector listed twice", [&](auto& b) { Put32(b, at.Sector(241), 3); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bad = good;
        row.damage(bad);
        EXPECT_EQ(ReadEverything(bad), CfResult::FileCorrupt);
    }
}

// Moves sector `s`, which follows another in its chain, to a new sector at the end of the
// image, so that the chain no longer lies in one run; the old sector is filled with junk.
void MoveToEnd(std::vector<uint8_t>& image, uint32_t s) {
    const Layout at{image};
    // The number that the appended sector will have, taken before the image grows.
    const auto moved = static_cast<uint32_t>((image.size() - 512) / 512);
    // Copied out first, because a vector cannot take a range of itself as the source of an insert.
    const std::vector<uint8_t> bytes(image.begin() + static_cast<ptrdiff_t>(at.Sector(s)),
                                     image.begin() + static_cast<ptrdiff_t>(at.Sector(s) + 512));
    image.insert(image.end(), bytes.begin(), bytes.end());
    // The junk shows up in the contents if a reader takes the chain for one run and does not
    // follow the FAT.
    std::fill_n(image.begin() + static_cast<ptrdiff_t>(at.Sector(s)), 512, 0xEE);
    // Looks for the sector whose entry names s and points it at the copy. A first sector has no
    // such entry; its number stands in the directory, which is not changed here.
    for (uint32_t p = 0; p < moved; ++p) {
        if (Get32(image, at.FatEntry(p)) == s) {
            Put32(image, at.FatEntry(p), moved);
        }
    }
    // The copy takes over the link to the next sector, and this must come before the old entry is
    // marked free, or the rest of the chain would be lost.
    Put32(image, at.FatEntry(moved), Get32(image, at.FatEntry(s)));
    Put32(image, at.FatEntry(s), 0xFFFFFFFF);
}

// Other writers leave streams, the mini stream and tables wherever there was room: such files
// read the same, from memory and from disk.
TEST_F(Format, StreamsInScatteredSectorsReadTheSame) {
    std::vector<uint8_t> image = ImageOf(
        [](CfStorage& root) {
            PutStream(root, u"Big", Pattern(5000, 1));   // sectors 0 to 9
            PutStream(root, u"Small", Pattern(3000, 2)); // the mini stream: sectors 10 to 15
            PutStream(root, u"Tiny", Pattern(10, 3));
        },
        PathOf("made.cfb"));
    const Layout at{image};
    // Offset 116 of the root entry is the first sector of the mini stream. If the layout were
    // different, sector 12 below would belong to something else.
    ASSERT_EQ(Get32(image, at.Entry(0) + 116), 10u);
    MoveToEnd(image, 4);  // in "Big"
    MoveToEnd(image, 12); // in the mini stream
    WriteFileBytes(PathOf("scattered.cfb"), image);
    std::shared_ptr<CfStorage> fromMemory;
    ASSERT_EQ(CompoundFile::OpenBytes(image, fromMemory), CfResult::Ok);
    std::shared_ptr<CfStorage> fromDisk;
    ASSERT_EQ(CompoundFile::Open(PathOf("scattered.cfb"), kRead, fromDisk), CfResult::Ok);
    for (const auto& root : {fromMemory, fromDisk}) {
        EXPECT_EQ(GetStream(*root, u"Big"), Pattern(5000, 1));
        EXPECT_EQ(GetStream(*root, u"Small"), Pattern(3000, 2));
        EXPECT_EQ(GetStream(*root, u"Tiny"), Pattern(10, 3));
    }
}

// High halves of stream sizes are junk in some older version 3 files; readers ignore them.
TEST_F(Format, HighHalfOfAStreamSizeIsIgnored) {
    std::vector<uint8_t> image = GoodImage(PathOf("good.cfb"));
    const Layout at{image};
    // Read as 64 bits, the size would now be 0xFFFFFFFF00001388; the low half alone is still 5000.
    Put32(image, at.Entry(1) + 124, 0xFFFFFFFF);
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::OpenBytes(image, root), CfResult::Ok);
    EXPECT_EQ(GetStream(*root, u"Big"), Pattern(5000, 1));
}

TEST_F(Format, SameTreeGivesSameBytes) {
    auto build = [](CfStorage& root) { WriteSampleTree(root); };
    const auto first = ImageOf(build, PathOf("first.cfb"));
    const auto second = ImageOf(build, PathOf("second.cfb"));
    // The two files differ in name and in the moment they were made, so neither may leave a trace
    // in the bytes.
    EXPECT_EQ(first, second);
    // Read, write again: the same bytes.
    ASSERT_EQ(CompoundFile::Compact(PathOf("first.cfb")), CfResult::Ok);
    EXPECT_EQ(ReadFileBytes(PathOf("first.cfb")), second);
    // And the order children were added in does not matter.
    const auto reversed = ImageOf(
        [](CfStorage& root) {
            // "b" goes in before "a" here and after it below, with the same contents.
            PutStream(root, u"b", {2});
            PutStream(root, u"a", {1});
        },
        PathOf("third.cfb"));
    const auto ordered = ImageOf(
        [](CfStorage& root) {
            PutStream(root, u"a", {1});
            PutStream(root, u"b", {2});
        },
        PathOf("fourth.cfb"));
    EXPECT_EQ(reversed, ordered);
}

// Other writers' readers may search the sibling trees: they must be ordered red-black trees.
TEST_F(Format, SiblingTreesAreRedBlackTreesInNameOrder) {
    // The counts include full trees (1, 3, 7) and uneven ones (2, 8, 40), where red nodes are
    // needed to keep the black heights equal.
    for (int count : {1, 2, 3, 7, 8, 40}) {
        SCOPED_TRACE(std::to_string(count) + " children");
        const auto image = ImageOf(
            [count](CfStorage& root) {
                for (int i = 0; i < count; ++i) {
                    std::u16string name = u"n";
                    // Names get one to five letters, so both length and letters decide the order,
                    // and the two digits keep them distinct: 0 gives "na00" and 7 gives "nxyz07".
                    for (int k = 0; k <= i % 5; ++k) {
                        name.push_back(static_cast<char16_t>(u'a' + (i * 7 + k) % 26));
                    }
                    name += static_cast<char16_t>(u'0' + i / 10);
                    name += static_cast<char16_t>(u'0' + i % 10);
                    // Empty streams keep the image small enough for the one FAT sector that Layout
                    // can look up.
                    PutStream(root, name, {});
                }
            },
            PathOf("tree.cfb"));
        const Layout at{image};
        // Forty children need 41 entries in 11 sectors, more than Layout's Entry reaches; put
        // together in chain order, entry id is at 128 * id.
        std::vector<uint8_t> directory;
        // Walk the directory chain to gather every entry.
        for (uint32_t s = Get32(image, 48); s != 0xFFFFFFFE; s = Get32(image, at.FatEntry(s))) {
            directory.insert(directory.end(), image.begin() + at.Sector(s),
                             image.begin() + at.Sector(s) + 512);
        }
        auto name = [&](uint32_t id) {
            std::u16string n;
            const size_t e = 128 * size_t{id};
            // The stored length includes the two bytes of the terminator, so the loop stops before
            // them.
            for (size_t i = 0; i + 2 < directory[e + 64]; i += 2) {
                n.push_back(static_cast<char16_t>(directory[e + i] | (directory[e + i + 1] << 8)));
            }
            return n;
        };
        int seen = 0;
        // Returns the black height, checking order and colours on the way.
        std::function<int(uint32_t, const std::u16string*, const std::u16string*, bool)> check =
            [&](uint32_t id, const std::u16string* low, const std::u16string* high,
                bool parentRed) -> int {
            // A missing child counts as black with height 1, so a node with one child is held to
            // the same balance.
            if (id == 0xFFFFFFFF) {
                return 1;
            }
            ++seen;
            const size_t e = 128 * size_t{id};
            const bool red = directory[e + 67] == 0;
            EXPECT_FALSE(red && parentRed) << "red child of a red node";
            const std::u16string n = name(id);
            // The bounds come down from the ancestors, so a name is checked against the whole path
            // above it and not only against its parent.
            if (low != nullptr) {
                EXPECT_GT(CompoundFile::CompareNames(n, *low), 0);
            }
            if (high != nullptr) {
                EXPECT_LT(CompoundFile::CompareNames(n, *high), 0);
            }
            // The left side must stay below this name and the right side above it. The pointers to
            // the local name are valid, as both calls end before it goes.
            const int left = check(Get32(directory, e + 68), low, &n, red);
            const int right = check(Get32(directory, e + 72), &n, high, red);
            EXPECT_EQ(left, right) << "black heights differ below " << id;
            return left + (red ? 0 : 1);
        };
        // Offset 76 of entry 0 is the root's child link, which names the top of its children's
        // tree.
        const uint32_t top = Get32(directory, 76);
        EXPECT_EQ(directory[128 * size_t{top} + 67], 1) << "the top of the tree is black";
        check(top, nullptr, nullptr, false);
        // Ordered and balanced is not enough: a child left out of the tree would show only in this
        // count.
        EXPECT_EQ(seen, count);
    }
}

} // namespace
