/*
 * Checks how WU_Dib takes in bitmap files, from an istream, a path, a block of bytes or a
 * size-prefixed binary stream. Input that is accepted must come back byte for byte, and input that
 * is refused must leave the bitmap as it was. Most tests therefore copy the block first and
 * compare it after the call. Malformed files are made by damaging a good one from MakeBitmapFile,
 * and a RecordingApplication shows which message, if any, the user would get.
 */
#include "WindowsUtility/WU_Dib.h"

#include "BitmapTestSupport.h"
#include "Collections/MemoryStreamBuf.h"
#include "WindowsUtility/WU_Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <unistd.h>

using namespace wu;

namespace {

std::string AsString(std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Each case damages one thing in a good 2x2 file and sends the result through CheckBitmap,
// ReadFile and ReadDib, which must all refuse it.
TEST(DibRead, MalformedFilesAreRefusedAndChangeNothing) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        int bits;
        Edit edit;
        BitmapProblem problem;
    };
    // The inner lambda captures by value because it runs in the loop below, long after offset and
    // value have gone out of scope.
    const auto put32 = [](size_t offset, uint32_t value) {
        return [=](std::vector<uint8_t>& b) { PutU32(b, offset, value); };
    };
    const auto put16 = [](size_t offset, uint16_t value) {
        return [=](std::vector<uint8_t>& b) { PutU16(b, offset, value); };
    };
    // The values sit just past a rule or where arithmetic could go astray. 0xFFFFFFFE reads as -2
    // in the signed width and height, and a negative height is how the format marks top-down rows.
    // Colour count 0x40000001 times 4 bytes would wrap to 4 in 32 bits and look small. Offset 600
    // falls inside the 8-bit colour table, which runs from 54 to 1078. Header size 124 is itself
    // allowed, so that case fails for length, while 0xFFFFFFF0 is refused as a size. Width 30000
    // at 32 bits needs 120000 bytes a row.
    const Case cases[] = {
        {"empty file", 24, [](auto& b) { b.clear(); }, BitmapProblem::NoSignature},
        {"no signature", 24, put16(0, 0x4D43), BitmapProblem::NoSignature},
        {"cut inside the info header", 24, [](auto& b) { b.resize(30); }, BitmapProblem::TooShort},
        {"core header", 24, put32(field::HeaderSize, 12), BitmapProblem::HeaderSize},
        {"header larger than the file", 24, put32(field::HeaderSize, 124), BitmapProblem::TooShort},
        {"header size huge", 24, put32(field::HeaderSize, 0xFFFFFFF0u), BitmapProblem::HeaderSize},
        {"zero width", 24, put32(field::Width, 0), BitmapProblem::Size},
        {"negative width", 24, put32(field::Width, 0xFFFFFFFEu), BitmapProblem::Size},
        {"top-down rows", 24, put32(field::Height, 0xFFFFFFFEu), BitmapProblem::Size},
        {"width beyond the limit", 24, put32(field::Width, 0x7FFFFFFF), BitmapProblem::Size},
        {"depth 2", 24, put16(field::BitCount, 2), BitmapProblem::Depth},
        {"depth 0", 24, put16(field::BitCount, 0), BitmapProblem::Depth},
        {"run-length rows", 8, put32(field::Compression, CompressionRle8),
         BitmapProblem::Compression},
        {"masks at 24 bits", 24, put32(field::Compression, CompressionBitfields),
         BitmapProblem::Compression},
        {"unknown compression", 24, put32(field::Compression, 0x47504A),
         BitmapProblem::Compression},
        {"more colours than 8 bits hold", 8, put32(field::ColoursUsed, 257),
         BitmapProblem::ColourTable},
        {"colour count huge", 8, put32(field::ColoursUsed, 0x40000001u),
         BitmapProblem::ColourTable},
        {"pixels inside the colour table", 8, put32(field::PixelOffset, 600),
         BitmapProblem::ColourTable},
        {"pixels inside the header", 24, put32(field::PixelOffset, 20), BitmapProblem::PixelOffset},
        {"pixel offset past the end", 24, put32(field::PixelOffset, 0xFFFFFFF0u),
         BitmapProblem::PixelOffset},
        {"rows cut short", 24, [](auto& b) { b.pop_back(); }, BitmapProblem::PixelArea},
        {"height larger than the rows", 24, put32(field::Height, 3), BitmapProblem::PixelArea},
        {"width times depth past the rows", 32, put32(field::Width, 30000),
         BitmapProblem::PixelArea},
    };
    RecordingApplication app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = MakeBitmapFile(2, 2, c.bits);
        c.edit(file);
        BitmapLayout layout;
        EXPECT_EQ(CheckBitmap(file, layout), c.problem);

        // Its size differs from the 2x2 file, so any part taken over from the file would show in
        // the width or the block.
        WU_Dib dib(3, 1, 24);
        const std::vector<uint8_t> before(dib.Block().begin(), dib.Block().end());
        std::istringstream in(AsString(file));
        // The recorder is shared by all cases, and the check below expects exactly one message
        // from this read.
        app.shown.clear();
        EXPECT_FALSE(dib.ReadFile(in));
        EXPECT_EQ(app.shown, std::vector<std::string>{std::string(WU_InvalidBitmapFileText)});
        EXPECT_TRUE(std::ranges::equal(dib.Block(), before));
        EXPECT_EQ(dib.GetWidth(), 3);

        if (!file.empty()) { // a stored size of 0 is an empty bitmap, not a bad one
            coll::MemoryBinaryStream stream;
            // ReadDib expects the block's length as a 32-bit count ahead of its bytes. The count
            // is true here, so the refusal comes from the contents.
            stream.Put(static_cast<int32_t>(file.size()));
            stream.WriteBytes(file.data(), file.size());
            ReadDib(stream, dib);
            // ReadDib has no return value; the stream's fail state is how the caller learns of the
            // refusal.
            EXPECT_TRUE(stream.Fail());
            EXPECT_TRUE(std::ranges::equal(dib.Block(), before));
        }
    }
}

TEST(DibRead, FilesKeepTheirOwnColourTable) {
    // An 8-bit file with a grey table and a 24-bit file both read back exactly.
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::vector<uint8_t> file = MakeBitmapFile(3, 2, bits, 0x42);
        std::istringstream in(AsString(file));
        WU_Dib dib;
        ASSERT_TRUE(dib.ReadFile(in));
        // The block is the file itself, with no row or bytes added. Width 3 also stays 3 at 4
        // bits, though a new 4-bit bitmap would be rounded up to 4.
        EXPECT_TRUE(std::ranges::equal(dib.Block(), file));
        EXPECT_EQ(dib.GetWidth(), 3);
        EXPECT_EQ(dib.GetHeight(), 2);
        EXPECT_EQ(dib.GetBitsPerPixel(), bits);
        if (bits == 8) {
            ASSERT_NE(dib.GetPalette(), nullptr);
            EXPECT_EQ(dib.GetPalette()->Entries()[200], (WU_Palette::Entry{200, 200, 200, 0}));
        }
    }
}

TEST(DibRead, LargerHeadersAndShortTables) {
    // A 124-byte header with masks inside it, and an 8-bit file naming only 2 colours.
    std::vector<uint8_t> big = MakeBitmapFile(2, 2, 16);
    // The info header grows from 40 to 124 bytes, so 84 are inserted and the pixel offset moves by
    // the same amount.
    big.insert(big.begin() + HeadersSize, 84, 0);
    PutU32(big, field::HeaderSize, 124);
    PutU32(big, field::Compression, CompressionBitfields);
    PutU32(big, field::PixelOffset, HeadersSize + 84);
    BitmapLayout layout;
    ASSERT_EQ(CheckBitmap(big, layout), BitmapProblem::None);
    // With the larger header the masks count as part of the header, so no bytes after it are taken
    // for a table. Two 16-bit pixels fill a 4-byte row exactly.
    EXPECT_EQ(layout.colourTableBytes, 0u);
    EXPECT_EQ(layout.stride, 4u);

    std::vector<uint8_t> shortTable = MakeBitmapFile(2, 2, 8);
    // Two colours of 4 bytes keep the first 8 of the table's 1024 bytes. The colour count and the
    // pixel offset must both follow, or the header would no longer describe the file.
    shortTable.erase(shortTable.begin() + HeadersSize + 8, shortTable.begin() + HeadersSize + 1024);
    PutU32(shortTable, field::ColoursUsed, 2);
    PutU32(shortTable, field::PixelOffset, HeadersSize + 8);
    WU_Dib dib;
    ASSERT_EQ(dib.SetBlock(shortTable), BitmapProblem::None);
    // The palette has as many entries as the file names, not the 256 that 8 bits could address.
    EXPECT_EQ(dib.GetPalette()->Entries().size(), 2u);
}

TEST(DibRead, LoadFromDiskAndMissingFile) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/qm-dib-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is wanted; the file is opened again by path below.
    close(fd);
    WU_Dib made(5, 4, 8);
    made.SetRow(0, 1, RgbxPixels(5, 250, 20, 90), 5);
    {
        // The inner scope closes the stream, so all bytes are on disk before Load opens the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(made.Block().data()),
                  static_cast<std::streamsize>(made.BlockSize()));
    }
    RecordingApplication app;
    WU_Dib loaded;
    EXPECT_TRUE(loaded.Load(path));
    EXPECT_TRUE(std::ranges::equal(loaded.Block(), made.Block()));
    // A new bitmap's pixel area holds one row more than its height: 8 bytes times 5 rows is 40
    // here, not 32. Loading must arrive at the same figure.
    EXPECT_EQ(loaded.PixelAreaSize(), made.PixelAreaSize());
    std::filesystem::remove(path);

    // loaded still holds the earlier image, so this also shows that a failed Load keeps it.
    EXPECT_FALSE(loaded.Load(path));
    EXPECT_TRUE(app.shown.empty()); // a missing file is no message
    EXPECT_TRUE(std::ranges::equal(loaded.Block(), made.Block()));
}

TEST(DibRead, FailingReadShowsReadError) {
    // A source that fails part way, as a disk error does.
    struct FailingBuf : std::streambuf {
        std::string bytes = std::string(40, 'B');
        bool served = false;
        // The first call hands out 40 bytes and the next one throws. The read functions of
        // std::istream catch that and set badbit, which tells a device error from a file that
        // merely ends early; returning end of file here would test the latter.
        int_type underflow() override {
            if (served) {
                throw std::runtime_error("device error");
            }
            served = true;
            setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
            return traits_type::to_int_type(bytes[0]);
        }
    } buf;
    std::istream in(&buf);
    RecordingApplication app;
    WU_Dib dib(2, 2, 24);
    const std::vector<uint8_t> before(dib.Block().begin(), dib.Block().end());
    EXPECT_FALSE(dib.ReadFile(in));
    // The 40 bytes received are no valid bitmap either, but the read error must win over the
    // invalid-file message.
    EXPECT_EQ(app.shown, std::vector<std::string>{std::string(WU_ReadErrorText)});
    EXPECT_TRUE(std::ranges::equal(dib.Block(), before));
}

TEST(DibStream, RoundTripsAndEmptyBitmaps) {
    WU_Dib made(7, 3, 4);
    made.SetRow(0, 2, RgbxPixels(7, 0, 0, 255), 7);
    coll::MemoryBinaryStream stream;
    WriteDib(stream, made);
    WriteDib(stream, WU_Dib());
    stream.Put(int32_t{1234});
    // Each bitmap is a 4-byte size followed by its block, so the empty one is just a size of 0;
    // the last 4 bytes are the number 1234.
    EXPECT_EQ(stream.Data().size(), 4 + made.BlockSize() + 4 + 4);

    WU_Dib read(2, 2, 24);
    ReadDib(stream, read);
    EXPECT_TRUE(std::ranges::equal(read.Block(), made.Block()));
    // The 7 asked for became 8 when the 4-bit bitmap was made, and the stream carries the made
    // width.
    EXPECT_EQ(read.GetWidth(), 8);
    ReadDib(stream, read);
    // A size of 0 is a valid empty bitmap: it replaces the image held and leaves the stream good.
    EXPECT_TRUE(read.IsEmpty());
    int32_t after = 0;
    stream.Get(after);
    // Getting the marker back shows that both reads took exactly their own bytes.
    EXPECT_EQ(after, 1234);
    EXPECT_TRUE(stream.Good());
}

TEST(DibStream, SizesBeyondTheBytesFailWithoutChange) {
    struct Case {
        const char* name;
        int32_t size;
        size_t bytesThere;
    };
    // The first two sizes can be refused by themselves; 5000 is plausible and fails only because
    // 100 bytes follow it.
    const Case cases[] = {{"negative size", -5, 100},
                          {"size past the limit", 0x7FFFFFFF, 100},
                          {"size larger than the stream", 5000, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coll::MemoryBinaryStream stream;
        stream.Put(c.size);
        const std::vector<uint8_t> filler(c.bytesThere, 0x42);
        stream.WriteBytes(filler.data(), filler.size());
        WU_Dib dib(2, 2, 8);
        const std::vector<uint8_t> before(dib.Block().begin(), dib.Block().end());
        ReadDib(stream, dib);
        EXPECT_TRUE(stream.Fail());
        EXPECT_TRUE(std::ranges::equal(dib.Block(), before));
    }
}

} // namespace
