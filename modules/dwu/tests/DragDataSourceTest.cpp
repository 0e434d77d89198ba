/*
 * Tests the dropped-files block from both ends: the exact bytes a source builds, and what the
 * reader accepts or refuses. Header and WithText put blocks together by hand, so the expected
 * bytes do not come from the code under test and broken blocks can be made at will. Other tests
 * send names through the source and back through a reader, which checks the two sides against each
 * other. The drop point and the URI list are tested on their own as well.
 */
#include "dwu/DragDataSource.h"

#include "dwu/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes ints so that the cases can list plain numbers; each is cut down to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

std::vector<uint8_t> Header(uint32_t offset, int32_t x, int32_t y, uint32_t outside,
                            uint32_t wide) {
    std::vector<uint8_t> bytes;
    // The casts keep the bit pattern of negative coordinates: -7 becomes 0xFFFFFFF9 and is written
    // F9 FF FF FF, lowest byte first.
    for (const uint32_t word :
         {offset, static_cast<uint32_t>(x), static_cast<uint32_t>(y), outside, wide}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    return bytes;
}

// Adds no zero of its own. A literal passed directly ends at its first zero, so texts with zeros
// inside come as std::string with an explicit length.
std::vector<uint8_t> WithText(std::vector<uint8_t> bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST(DragDataSource, BlockBytesForOneNameAndAfterASecond) {
    DragDataSource source("/a/b.tif");
    ASSERT_TRUE(source.HasBlock());
    std::vector<uint8_t> expected = WithText(Header(20, 0, 0, 0, 0), "/a/b.tif");
    expected.insert(expected.end(), {0, 0});
    // 20 header bytes, 8 for the name, its zero and the final zero.
    ASSERT_EQ(source.BlockSize(), 30u);
    EXPECT_EQ(std::vector<uint8_t>(source.Block().begin(), source.Block().end()), expected);

    ASSERT_TRUE(source.AddFile("c"));
    // The second name starts where the final zero stood, at index 29, so that zero is dropped from
    // the expected bytes before 'c' and two new zeros follow.
    expected.pop_back();
    expected.insert(expected.end(), {'c', 0, 0});
    ASSERT_EQ(source.BlockSize(), 32u);
    EXPECT_EQ(source.Block()[29], 'c');
    EXPECT_EQ(std::vector<uint8_t>(source.Block().begin(), source.Block().end()), expected);
    EXPECT_EQ(source.FileCount(), 2u);
}

TEST(DragDataSource, RendersTheBlockOnceWithTheDropPoint) {
    DragDataSource empty;
    EXPECT_FALSE(empty.WriteDropPosition());
    // Without a name there is no block to hand out, even for the right format.
    EXPECT_FALSE(empty.RenderData(kCF_HDROP));

    DragDataSource source("/pictures/one.bmp");
    source.SetLocator([] { return DropPoint{-7, 12, true}; });
    // Asking for another format must leave the block in place for the real request below.
    EXPECT_FALSE(source.RenderData(kCF_TEXT));
    EXPECT_TRUE(source.HasBlock());

    const std::optional<std::vector<uint8_t>> block = source.RenderData(kCF_HDROP);
    ASSERT_TRUE(block);
    const std::optional<DroppedFiles> read = ReadDroppedFiles(*block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->point.x, -7);
    EXPECT_EQ(read->point.y, 12);
    EXPECT_TRUE(read->point.outsideClient);
    EXPECT_EQ(read->names, std::vector<std::string>{"/pictures/one.bmp"});

    EXPECT_FALSE(source.HasBlock());
    EXPECT_FALSE(source.RenderData(kCF_HDROP));
    // The URI list stays on offer after the block has gone.
    EXPECT_EQ(source.RenderUriList(), "file:///pictures/one.bmp\r\n");
}

TEST(DragDataSource, DropPointIsInClientCoordinatesAndFlagsTheFrame) {
    // Covers x from 100 to 149 and y from 200 to 239.
    const ClientArea area{100, 200, 50, 40};
    struct Case {
        const char* what;
        int32_t x, y;
        DropPoint expected;
    };
    // The far point tries both ends of the range: INT32_MIN - 100 does not fit and is clamped to
    // INT32_MIN, while INT32_MAX - 200 fits and is kept.
    const Case cases[] = {
        {"inside", 110, 215, {10, 15, false}},
        {"top left corner", 100, 200, {0, 0, false}},
        {"title bar", 120, 190, {20, -10, true}},
        {"right edge", 150, 220, {50, 20, true}},
        {"far away", INT32_MIN, INT32_MAX, {INT32_MIN, INT32_MAX - 200, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DropPoint point = DropPointIn(area, c.x, c.y);
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
        EXPECT_EQ(point.outsideClient, c.expected.outsideClient);
    }
}

// Past 65,535 bytes a 16-bit size would wrap and the names would be written past the block.
TEST(DragDataSource, GrowsPastSixtyFourKilobytesWithEveryName) {
    DragDataSource source;
    std::vector<std::string> names;
    // Starts with the header and the final zero, 21 bytes; each name then adds its length and one
    // zero.
    size_t expectedSize = kDroppedFilesHeaderSize + 1;
    for (int i = 0; i < 40; ++i) {
        // Lengths run from 2001 to 2040 and the letter changes from name to name, so a lost, cut
        // or swapped name shows. The block ends at 21 + 80820 + 40 = 80881 bytes.
        names.push_back("/" + std::string(2000 + i, static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(source.AddFile(names.back()));
        expectedSize += names.back().size() + 1;
    }
    EXPECT_GT(source.BlockSize(), 65535u);
    EXPECT_EQ(source.BlockSize(), expectedSize);
    const std::optional<DroppedFiles> read = ReadDroppedFiles(source.Block());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->names, names);
    EXPECT_EQ(ReadUriList(source.RenderUriList()), names);
}

TEST(DragDataSource, RefusesNamesThatWouldEndTheListEarly) {
    DragDataSource source("/x");
    const std::vector<uint8_t> before(source.Block().begin(), source.Block().end());
    // The explicit length of 4 keeps the zero and the 'z' in the view; without it the name would
    // be a valid "/y".
    for (const std::string_view bad : {std::string_view(), std::string_view("/y\0z", 4)}) {
        EXPECT_FALSE(source.AddFile(bad));
    }
    // Comparing the bytes, not just the size, shows that a refused name leaves the final zero in
    // place too.
    EXPECT_EQ(std::vector<uint8_t>(source.Block().begin(), source.Block().end()), before);
    EXPECT_EQ(source.FileCount(), 1u);

    DragDataSource unnamed("");
    EXPECT_FALSE(unnamed.HasBlock());
}

TEST(DroppedFilesReader, RefusesBrokenBlocks) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Some of these would pass as lists if one check were dropped: offset 16 points at the zero
    // wide-character flag and would read as an empty list, and the wide names would read as "/"
    // and "a".
    const Case cases[] = {
        {"shorter than the header", Bytes({20, 0, 0, 0})},
        {"names before the header ends",
         WithText(Header(16, 0, 0, 0, 0), std::string("/a\0\0", 4))},
        {"offset past the bytes", WithText(Header(40, 0, 0, 0, 0), std::string("/a\0\0", 4))},
        {"offset far past the bytes", WithText(Header(0xFFFFFFFF, 0, 0, 0, 0), "")},
        {"no final zero", WithText(Header(20, 0, 0, 0, 0), std::string("/a\0/b", 5))},
        {"no zero at all", WithText(Header(20, 0, 0, 0, 0), "/a")},
        {"wide names", WithText(Header(20, 0, 0, 0, 1), std::string("/\0a\0\0\0\0\0", 8))},
        {"outside flag not 0 or 1", WithText(Header(20, 0, 0, 2, 0), std::string("/a\0\0", 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadDroppedFiles(c.bytes));
    }
    // Offset 24 steps over the four dots after the 20-byte header, so a gap before the first name
    // is allowed.
    const std::optional<DroppedFiles> gap =
        ReadDroppedFiles(WithText(Header(24, 3, 4, 0, 0), std::string("....b\0\0", 7)));
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->names, std::vector<std::string>{"b"});
}

TEST(UriList, NamesRoundTripWithEscapes) {
    // The relative name stands last so that the final comparison can leave it out with names.end()
    // - 1. The third name holds CR and LF, which must be escaped or they would split its line.
    const std::vector<std::string> names{"/plain/file.tif", "/with space/100%/#hash?.bmp",
                                         "/\xC3\xA9t\xC3\xA9\r\n.png", "relative/left-out"};
    const std::string list = UriListOf(names);
    EXPECT_EQ(list.substr(0, 24), "file:///plain/file.tif\r\n");
    EXPECT_NE(list.find("file:///with%20space/100%25/%23hash%3F.bmp\r\n"), std::string::npos);
    EXPECT_EQ(ReadUriList(list), std::vector<std::string>(names.begin(), names.end() - 1));
}

TEST(UriList, ReadsOnlyLocalFilePaths) {
    struct Case {
        const char* what;
        std::string_view text;
        std::vector<std::string> paths;
    };
    // An empty list of paths means the line is dropped without any error. In the broken escapes
    // the '%' is followed by one digit, by two characters that are not hex, and by nothing.
    const Case cases[] = {
        {"lines end LF or CR LF, last without",
         "file:///a\nFILE:///b\r\nfile:/c",
         {"/a", "/b", "/c"}},
        {"localhost", "file://localhost/d%2Fe", {"/d/e"}},
        {"comments and blank lines", "# file:///x\r\n\r\nfile:///y\r\n", {"/y"}},
        {"another host", "file://server/share/f", {}},
        {"another scheme", "http://host/g\r\nfil:///h", {}},
        {"broken escapes", "file:///a%2\r\nfile:///a%zz\r\nfile:///a%", {}},
        {"escaped zero", "file:///a%00b", {}},
        {"host without path", "file://localhost", {}},
        {"relative path", "file:relative", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadUriList(c.text), c.paths);
    }
}

} // namespace
