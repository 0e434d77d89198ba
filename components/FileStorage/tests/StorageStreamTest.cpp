/*
 * Checks how values, text and raw bytes pass through a BinaryStorageStream and its buffer into a
 * compound file and back. Tests write through Make and let the stream be destroyed, which passes
 * on what is still buffered, then compare the stored bytes through Bytes or a fresh reader.
 * Hand-made small buffers force frequent refills, and streams opened for both directions check
 * that reading, seeking and writing share one place, that of the reader.
 */
#include "FileStorage/FileStorage.h"

#include "BasicTesting/TempFolder.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test_support::TempFolder;

// One compound file with a storage to make streams in.
class StorageStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::make_unique<StructuredStorage>(FileName(tree_.Path() + "/s.qmk"),
                                                    StorageModeCreateReadWrite);
        ASSERT_TRUE(root_->IsOk());
    }

    // With a bufferSize of 0 the stream keeps the buffer it opens itself. Otherwise its own
    // opening is deferred by the last argument, so that the element is still free when the
    // hand-made buffer opens it.
    std::unique_ptr<BinaryStorageStream> Make(const char* name, size_t bufferSize = 0) {
        std::unique_ptr<BinaryStorageStream> stream;
        EXPECT_TRUE(
            root_->OpenStream(name, stream, StorageModeCreateReadWrite, bufferSize != 0).IsOk());
        if (bufferSize != 0) {
            auto buf = std::make_unique<StorageStreamBuf>(bufferSize);
            // The name is widened char by char, which is right for ASCII names only. Open returns
            // 0 on success.
            EXPECT_EQ(buf->Open(root_->GetIStorage(), std::u16string(name, name + strlen(name)),
                                StorageModeFlags(StorageModeCreateReadWrite), true),
                      0);
            stream->SetStreamBuf(std::move(buf));
        }
        return stream;
    }

    std::unique_ptr<BinaryStorageStream> Read(const char* name) {
        std::unique_ptr<BinaryStorageStream> stream;
        EXPECT_TRUE(root_->OpenStream(name, stream, StorageModeRead).IsOk());
        return stream;
    }

    // Reads byte by byte until a Get fails, and the byte of the failed Get is not added. Call it
    // once the writing stream is gone, since only then has all buffered output arrived.
    std::string Bytes(const char* name) {
        auto stream = Read(name);
        std::string out;
        unsigned char byte = 0;
        while (stream->Get(byte).Good()) {
            out.push_back(static_cast<char>(byte));
        }
        return out;
    }

    // Declared before root_ and so destroyed after it: the storage closes while the folder object
    // still exists.
    TempFolder tree_;
    std::unique_ptr<StructuredStorage> root_;
};

TEST_F(StorageStreamTest, ValuesInTheirBinaryForm) {
    {
        auto stream = Make("v");
        *stream << int16_t{0x1234} << int32_t{-2} << 1.0;
        const int16_t shorts[] = {1, 2, 3};
        // The count is in elements, not bytes: three shorts add 6 bytes to the 2 + 4 + 8 before
        // them, which makes the 20 below.
        stream->Put(shorts, 3);
    }
    // Values are stored low byte first, so 0x1234 becomes 34 12. The length is given because the
    // text contains zero bytes, at which a plain literal would end.
    EXPECT_EQ(Bytes("v"), std::string("\x34\x12\xFE\xFF\xFF\xFF\0\0\0\0\0\0\xF0\x3F"
                                      "\x01\0\x02\0\x03\0",
                                      20));
}

TEST_F(StorageStreamTest, Utf8Text) {
    struct Row {
        std::u16string text;
        std::string bytes;
    };
    // Each UTF-16 unit is encoded by itself, so the last row's surrogates D83D and DE00 become ED
    // A0 BD and ED B8 80: six bytes, where standard UTF-8 would use four.
    const Row rows[] = {
        {u"A\u00e9", "A\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        // The temporary stream dies at the end of this statement, so its bytes are stored before
        // they are read. Creating "t" anew replaces the previous row's content.
        Make("t")->PutUtf8(row.text.data(), row.text.size());
        EXPECT_EQ(Bytes("t"), row.bytes);
        auto stream = Read("t");
        // Two units of spare room show that GetUtf8 stops at the end of the data, returns the
        // units read and leaves the rest untouched.
        std::u16string back(row.text.size() + 2, u'#');
        EXPECT_EQ(stream->GetUtf8(back.data(), back.size()), row.text.size());
        EXPECT_EQ(back, row.text + u"##");
    }
    {
        auto stream = Make("t");
        // F0 and 80 form no sequence with their neighbours, so each byte must come back as one
        // unit of the same value instead of being dropped.
        const unsigned char bytes[] = {0xF0, 0x41, 0x80};
        stream->Put(bytes, 3);
    }
    auto stream = Read("t");
    char16_t units[3] = {};
    EXPECT_EQ(stream->GetUtf8(units, 3), 3u);
    EXPECT_EQ(std::u16string(units, 3), u"\u00f0A\u0080");
}

TEST_F(StorageStreamTest, EverythingWrittenArrivesWithoutAFlush) {
    std::vector<unsigned char> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7);
    }
    // No Flush is called: the end of the temporary alone has to bring out all 10000 bytes.
    Make("big")->Put(bytes.data(), bytes.size());
    const std::string stored = Bytes("big");
    EXPECT_EQ(stored, std::string(bytes.begin(), bytes.end()));
}

TEST_F(StorageStreamTest, SmallBuffersKeepValuesWhole) {
    // A 16-byte buffer: 12 bytes of output, 4 of read-ahead, so values straddle every refill.
    {
        auto stream = Make("small", 16);
        // The fixed values of one round take 1 + 2 + 4 + 8 + 4 + 8 = 27 bytes, more than the whole
        // buffer, and the growing string shifts where the next round begins.
        for (int i = 0; i < 50; ++i) {
            *stream << static_cast<char>('a' + i % 26) << int16_t(-i) << uint32_t(i * 100000u)
                    << int64_t(-i) * 1000000007 << float(i) / 4 << double(i) / 3;
            WriteString(*stream, std::string(static_cast<size_t>(i), 'z'));
        }
        EXPECT_TRUE(stream->IsGood());
    }
    auto stream = Read("small");
    stream->SetStreamBuf(nullptr);
    EXPECT_FALSE(stream->IsGood()) << "no buffer, no reading";
    // The first reader is released before the same stream is opened again with a small buffer.
    stream.reset();
    std::unique_ptr<BinaryStorageStream> reader;
    ASSERT_TRUE(root_->OpenStream("small", reader, StorageModeRead, true).IsOk());
    auto buf = std::make_unique<StorageStreamBuf>(16);
    ASSERT_EQ(buf->Open(root_->GetIStorage(), u"small", StorageModeFlags(StorageModeRead), false),
              0);
    reader->SetStreamBuf(std::move(buf));
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        char c = 0;
        int16_t s = 0;
        uint32_t u = 0;
        int64_t l = 0;
        float f = 0;
        double d = 0;
        std::string text;
        *reader >> c >> s >> u >> l >> f >> d;
        ReadString(*reader, text);
        ASSERT_TRUE(reader->IsGood());
        EXPECT_EQ(c, static_cast<char>('a' + i % 26));
        EXPECT_EQ(s, -i);
        EXPECT_EQ(u, i * 100000u);
        EXPECT_EQ(l, int64_t(-i) * 1000000007);
        EXPECT_EQ(f, float(i) / 4);
        EXPECT_EQ(d, double(i) / 3);
        EXPECT_EQ(text, std::string(static_cast<size_t>(i), 'z'));
    }
    // Starts at 5 to show that a Get past the end sets the value to 0 and does not leave it as it
    // was.
    int32_t past = 5;
    reader->Get(past);
    EXPECT_EQ(past, 0);
    EXPECT_TRUE(reader->Eof());
}

TEST_F(StorageStreamTest, WritingAfterReadingLandsWhereTheReaderIs) {
    auto stream = Make("mixed2", 16);
    stream->Put(std::string("0123456789").data(), 10);
    ASSERT_TRUE(stream->Flush().Good());
    stream.reset();

    std::unique_ptr<BinaryStorageStream> rw;
    ASSERT_TRUE(root_->OpenStream("mixed2", rw, StorageModeReadWrite, true).IsOk());
    auto buf = std::make_unique<StorageStreamBuf>(16);
    ASSERT_EQ(
        buf->Open(root_->GetIStorage(), u"mixed2", StorageModeFlags(StorageModeReadWrite), false),
        0);
    rw->SetStreamBuf(std::move(buf));
    char first[2] = {};
    // The buffer may already hold bytes beyond these two, but the write has to start at offset 2,
    // where the reader stands, and not where the read-ahead ended. "ab" then replaces "23", and
    // the next byte read is '4'.
    rw->Get(first, 2);
    rw->Put(std::string("ab").data(), 2);
    char next = 0;
    rw->Get(next);
    EXPECT_EQ(std::string(first, 2), "01");
    EXPECT_EQ(next, '4');
    EXPECT_TRUE(rw->IsGood());
    rw.reset();
    EXPECT_EQ(Bytes("mixed2"), "01ab456789");
}

// A stream read on and on reads ahead more at each refill, past the buffer's own room: a write
// after a long read still lands where the reader stands, and the reading after it goes on from
// there.
TEST_F(StorageStreamTest, WritingAfterALongReadLandsWhereTheReaderIs) {
    std::vector<char> bytes(1'000'000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // i * 13 alone would repeat every 256 bytes; adding i / 251 makes each byte differ from
        // the one 256 places on, so a block put in the wrong place shows.
        bytes[i] = static_cast<char>(i * 13 + i / 251);
    }
    Make("long")->Put(bytes.data(), bytes.size());
    std::unique_ptr<BinaryStorageStream> rw;
    ASSERT_TRUE(root_->OpenStream("long", rw, StorageModeReadWrite).IsOk());
    constexpr size_t kReadFirst = 700'001;
    std::vector<char> read(kReadFirst);
    rw->Get(read.data(), read.size());
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin()));
    rw->Put(std::string("XY").data(), 2);
    char next = 0;
    rw->Get(next);
    // "XY" covers offsets 700001 and 700002, so reading goes on at 700003.
    EXPECT_EQ(next, bytes[kReadFirst + 2]);
    EXPECT_TRUE(rw->IsGood());
    rw.reset();
    bytes[kReadFirst] = 'X';
    bytes[kReadFirst + 1] = 'Y';
    EXPECT_EQ(Bytes("long"), std::string(bytes.begin(), bytes.end()));
}

// The reading place moves on or back from where it stands without the bytes between being read:
// within the bytes read ahead and past them, back to the start; before the start, in another
// direction than from where it stands, or with output pending, it stays. A write after a move
// lands where the reader stands.
TEST_F(StorageStreamTest, TheReaderMovesOnAndBackFromWhereItStands) {
    std::vector<char> bytes(1'000'000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 + i / 253);
    }
    Make("moves")->Put(bytes.data(), bytes.size());
    std::unique_ptr<BinaryStorageStream> rw;
    ASSERT_TRUE(root_->OpenStream("moves", rw, StorageModeReadWrite).IsOk());
    std::streambuf& buf = *rw->Buffer();
    // Gives the new place counted from the start of the stream, or -1 if the move is refused.
    const auto move = [&](std::streamoff by) {
        return static_cast<std::streamoff>(
            buf.pubseekoff(by, std::ios_base::cur, std::ios_base::in));
    };
    // The expected place of the reader, kept by hand; readEight compares against it and moves it
    // on by 8.
    size_t at = 0;
    const auto readEight = [&] {
        char got[8] = {};
        rw->Get(got, 8);
        EXPECT_TRUE(std::equal(got, got + 8, bytes.begin() + static_cast<ptrdiff_t>(at))) << at;
        at += 8;
    };
    readEight();
    // Within the bytes read ahead, past them, far past them, back, back to the start.
    for (const std::streamoff by : {100, 5000, 600'000, -300'000, -1}) {
        at = static_cast<size_t>(static_cast<std::streamoff>(at) + by);
        EXPECT_EQ(move(by), static_cast<std::streamoff>(at));
        readEight();
    }
    EXPECT_EQ(move(-static_cast<std::streamoff>(at)), 0);
    at = 0;
    readEight();
    // The reader stands at 8, so 9 back would fall before the start. The read after both refusals
    // shows that the place has not changed.
    EXPECT_EQ(move(-9), -1);
    EXPECT_EQ(static_cast<std::streamoff>(buf.pubseekoff(0, std::ios_base::beg, std::ios_base::in)),
              -1);
    readEight();
    EXPECT_EQ(move(1000), static_cast<std::streamoff>(at + 1000));
    at += 1000;
    rw->Put(std::string("XY").data(), 2);
    // "XY" is still waiting as output, so even a harmless move is refused. The Get below then
    // continues directly behind it, at at + 2.
    EXPECT_EQ(move(10), -1);
    char next = 0;
    rw->Get(next);
    EXPECT_EQ(next, bytes[at + 2]);
    EXPECT_TRUE(rw->IsGood());
    rw.reset();
    bytes[at] = 'X';
    bytes[at + 1] = 'Y';
    EXPECT_EQ(Bytes("moves"), std::string(bytes.begin(), bytes.end()));
}

// Output written on and on collects in larger areas, from a buffer's own room up to 256 KB:
// values written one at a time through every size arrive whole and in order, and reading and
// writing still take turns where the reader stands once the area has grown.
TEST_F(StorageStreamTest, OutputInGrowingAreasArrivesWholeAndInOrder) {
    constexpr uint32_t kValues = 300'000; // 1.2 MB: past the largest area several times
    for (const auto& [name, bufferSize] : {std::pair{"small", size_t{16}}, {"default", 0}}) {
        SCOPED_TRACE(name);
        {
            auto stream = Make(name, bufferSize);
            for (uint32_t i = 0; i < kValues; ++i) {
                // The product wraps at 32 bits, and as the factor is odd no two of these values
                // are equal, so a lost, doubled or swapped value shows.
                stream->Put(i * 2654435761u);
            }
            EXPECT_TRUE(stream->IsGood());
        }
        std::string expected;
        for (uint32_t i = 0; i < kValues; ++i) {
            const uint32_t value = i * 2654435761u;
            // Takes the bytes as they lie in memory, which matches the stored form on a
            // little-endian machine.
            expected.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
        ASSERT_EQ(Bytes(name), expected);

        std::unique_ptr<BinaryStorageStream> rw;
        ASSERT_TRUE(root_->OpenStream(name, rw, StorageModeReadWrite).IsOk());
        char first = 0;
        rw->Get(first);
        const std::string written(400'000, 'w');
        // Byte by byte, 400000 bytes are more than the largest area of 256 KB, so the area has
        // grown and been emptied before reading resumes.
        for (const char c : written) {
            rw->Put(static_cast<unsigned char>(c));
        }
        char next = 0;
        rw->Get(next);
        rw->Put(static_cast<unsigned char>('z'));
        EXPECT_TRUE(rw->IsGood());
        rw.reset();
        EXPECT_EQ(first, expected[0]);
        EXPECT_EQ(next, expected[1 + written.size()]);
        expected.replace(1, written.size(), written);
        // One byte was read at offset 0, the 'w's fill 1 to 400000, next came from 400001, and 'z'
        // lands at 400002.
        expected[2 + written.size()] = 'z';
        EXPECT_EQ(Bytes(name), expected);
    }
}

} // namespace
