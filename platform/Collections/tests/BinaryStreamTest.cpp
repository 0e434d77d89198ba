/*
 * Checks the binary streams against exact bytes first, then through round trips, cut-off input,
 * string counts that promise too much, and sinks that refuse. Most tests write into a
 * MemoryBinaryStream and either compare its Data() or hand those bytes to a second stream, so that
 * no read position or state carries over from the writing side. TrickleBuf serves as the source
 * where a value has to be put together from several refills. The expected bytes are the stored
 * form itself, so changing one of them means changing that form.
 */
#include "Collections/Collections.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using coll::BinaryInStream;
using coll::BinaryStreamState;
using coll::MemoryBinaryStream;

namespace {

// Takes ints so that values above 127, such as 0xF0, can be listed without a narrowing error; each
// keeps its low byte. Zero bytes are kept too, where a plain C string would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// A read-only source that hands out at most three bytes per refill, so that every multi-byte
// value and every string crosses refills somewhere.
class TrickleBuf : public std::streambuf {
public:
    explicit TrickleBuf(std::string data) : data_(std::move(data)) {}

protected:
    // `pos_` marks the end of what has been handed out, not what has been read: 8 bytes go out as
    // windows of 3, 3 and 2, and the next call finds `pos_` at 8 and gives eof.
    int_type underflow() override {
        if (pos_ >= data_.size()) {
            return traits_type::eof();
        }
        const size_t n = std::min<size_t>(3, data_.size() - pos_);
        char* start = data_.data() + pos_;
        setg(start, start, start + n);
        pos_ += n;
        return traits_type::to_int_type(*start);
    }

private:
    std::string data_;
    size_t pos_ = 0;
};

TEST(BinaryStream, ValueKindsHaveTheirLittleEndianForm) {
    struct Row {
        const char* what;
        // The lambdas below capture nothing, so each generic one converts to this plain function
        // pointer, with its auto& taken as BinaryOutStream&.
        void (*write)(coll::BinaryOutStream&);
        std::string bytes;
    };
    const Row rows[] = {
        {"char", [](auto& s) { s << 'A'; }, "A"},
        {"unsigned char", [](auto& s) { s << static_cast<unsigned char>(0xF0); }, Bytes({0xF0})},
        {"bool", [](auto& s) { s << true << false; }, Bytes({1, 0})},
        {"short", [](auto& s) { s << static_cast<int16_t>(0x1234); }, Bytes({0x34, 0x12})},
        {"unsigned short", [](auto& s) { s << uint16_t{0xFFFE}; }, Bytes({0xFE, 0xFF})},
        {"int", [](auto& s) { s << int32_t{-2}; }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"unsigned int", [](auto& s) { s << uint32_t{0x01020304}; }, Bytes({4, 3, 2, 1})},
        {"int64", [](auto& s) { s << int64_t{-1}; }, std::string(8, '\xFF')},
        {"uint64", [](auto& s) { s << uint64_t{0x0102030405060708}; },
         Bytes({8, 7, 6, 5, 4, 3, 2, 1})},
        {"float", [](auto& s) { s << 1.0f; }, Bytes({0, 0, 0x80, 0x3F})},
        {"double", [](auto& s) { s << 1.0; }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"char16_t", [](auto& s) { s << u'\u20AC'; }, Bytes({0xAC, 0x20})},
        {"string", [](auto& s) { s << "ab"; }, Bytes({2, 0, 0, 0, 'a', 'b'})},
        {"empty string", [](auto& s) { s << std::string(); }, Bytes({0, 0, 0, 0})},
        {"short array",
         [](auto& s) {
             const int16_t v[] = {1, 2, 3};
             s.Put(v, 3);
         },
         Bytes({1, 0, 2, 0, 3, 0})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryBinaryStream stream;
        row.write(stream);
        EXPECT_TRUE(stream.Good());
        EXPECT_EQ(stream.Data(), row.bytes);
    }
}

TEST(BinaryStream, EveryKindRoundTripsAcrossRefills) {
    MemoryBinaryStream out;
    std::vector<double> doubles(700);
    for (size_t i = 0; i < doubles.size(); ++i) {
        // Runs from -0.0 down to -349.5 in steps that a double holds exactly, so the vectors can
        // be compared with == afterwards.
        doubles[i] = static_cast<double>(i) * -0.5;
    }
    const std::string longText(5000, 'x');
    out << 'q' << static_cast<signed char>(-5) << static_cast<unsigned char>(200) << true
        << int16_t{-30000} << uint16_t{65000} << int32_t{std::numeric_limits<int32_t>::min()}
        << uint32_t{4000000000u} << int64_t{-1234567890123} << uint64_t{~0ull} << -1.5f
        << std::numeric_limits<double>::infinity() << std::string("hello") << longText;
    out.Put(doubles.data(), doubles.size());
    // Kept out of the array because NaN is unequal to itself and would fail the vector comparison.
    // Coming last, it also shows that Get() stopped at the right byte.
    out << std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(out.Good());

    // With windows of 3 bytes, each 8-byte value needs at least three refills.
    TrickleBuf source(out.Data());
    BinaryInStream in(&source);
    char c = 0;
    signed char sc = 0;
    unsigned char uc = 0;
    bool b = false;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int32_t s32 = 0;
    uint32_t u32 = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string text;
    std::string bigText;
    in >> c >> sc >> uc >> b >> s16 >> u16 >> s32 >> u32 >> s64 >> u64 >> f >> d >> text >> bigText;
    std::vector<double> back(doubles.size());
    in.Get(back.data(), back.size());
    double nan = 0;
    in >> nan;
    // Checked before the extra read at the end, which is meant to fail.
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(sc, -5);
    EXPECT_EQ(uc, 200);
    EXPECT_TRUE(b);
    EXPECT_EQ(s16, -30000);
    EXPECT_EQ(u16, 65000);
    EXPECT_EQ(s32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(s64, -1234567890123);
    EXPECT_EQ(u64, ~0ull);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(bigText, longText);
    EXPECT_EQ(back, doubles);
    EXPECT_TRUE(std::isnan(nan));

    // Nothing is left: one more read reaches the end.
    in >> c;
    EXPECT_TRUE(in.Eof());
    EXPECT_TRUE(in.Fail());
    EXPECT_FALSE(in.Bad());
}

TEST(BinaryStream, TruncatedInputFailsAndZeroesTheValue) {
    const std::string full = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    // Cuts of 0 to 7 bytes all leave the double short; a cut of 8 would be a whole value.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        MemoryBinaryStream in(full.substr(0, cut));
        // Starts at 7.0 so that the 0.0 expected below can only come from the read.
        double d = 7.0;
        in >> d;
        EXPECT_EQ(d, 0.0);
        EXPECT_TRUE(in.Fail());
        EXPECT_TRUE(in.Eof());
        // Later reads do nothing on a failed stream.
        int32_t i = 9;
        in >> i;
        // A read refused because of the earlier failure clears its target too, as the starting 9
        // shows.
        EXPECT_EQ(i, 0);
        EXPECT_FALSE(in.Good());
    }
}

TEST(BinaryStream, StringCountsAreBoundedByTheBytesThere) {
    struct Row {
        const char* what;
        std::string bytes;
    };
    // The first row promises 5 bytes and has 2. The second promises 4294967295 and has 1, so
    // reserving the count up front would ask for 4 GB. The third ends inside the count itself.
    const Row rows[] = {
        {"count without bytes", Bytes({5, 0, 0, 0, 'a', 'b'})},
        {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'})},
        {"short count field", Bytes({3, 0})},
        {"nothing", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryBinaryStream in(row.bytes);
        // Old contents must not survive a failed read, hence a string that is not empty to begin
        // with.
        std::string text = "old";
        in.GetString(text, 10);
        EXPECT_TRUE(text.empty());
        EXPECT_TRUE(in.Fail());
    }
}

TEST(BinaryStream, StringOverTheLimitIsCutAndTheStreamStaysInStep) {
    MemoryBinaryStream stream;
    stream << std::string(10000, 'a') << int32_t{42} << "tail";
    // The limits are none, a few, one short of the length, exactly the length, and beyond it. The
    // number and the tail after the string come out right only if the bytes over the limit were
    // skipped.
    for (size_t limit : {size_t{0}, size_t{3}, size_t{9999}, size_t{10000}, size_t{20000}}) {
        SCOPED_TRACE(limit);
        MemoryBinaryStream in(stream.Data());
        std::string text;
        int32_t number = 0;
        std::string tail;
        in.GetString(text, limit);
        in >> number;
        // Cuts the last string as well: "tail" gives "ta", and the stream must stay good even
        // though nothing follows.
        in.GetString(tail, 2);
        EXPECT_EQ(text, std::string(std::min<size_t>(limit, 10000), 'a'));
        EXPECT_EQ(number, 42);
        EXPECT_EQ(tail, "ta");
        EXPECT_TRUE(in.Good());
    }
}

TEST(BinaryStream, FailingSinkIsReported) {
    MemoryBinaryStream out;
    // Room for one int32_t and half of another: the first takes 4 bytes, and the second finds only
    // 2 left.
    out.Buf().SetWriteLimit(6);
    out << int32_t{1};
    EXPECT_TRUE(out.Good());
    out << int32_t{2};
    EXPECT_TRUE(out.Bad());
    // Compares the whole word, so a refused write must not set FailBit or EofBit along with
    // BadBit.
    EXPECT_EQ(out.State(), BinaryStreamState::BadBit);

    MemoryBinaryStream synced;
    synced << int32_t{1};
    EXPECT_TRUE(synced.Flush().Good());
    // Set only after one good flush, so the change in result comes from the sync alone.
    synced.Buf().SetSyncFails(true);
    EXPECT_TRUE(synced.Flush().Bad());
}

TEST(BinaryStream, StateWordAndBuffer) {
    BinaryInStream none;
    EXPECT_TRUE(none.Bad());
    none.Clear();
    EXPECT_TRUE(none.Bad()) << "a stream without a source stays bad";

    MemoryBinaryStream stream(Bytes({1}));
    // EofBit by itself ends Good() without counting as a failure.
    stream.Clear(BinaryStreamState::EofBit);
    EXPECT_TRUE(stream.Eof());
    EXPECT_FALSE(stream.Fail());
    EXPECT_FALSE(stream.Good());
    stream.Clear();
    unsigned char byte = 0;
    stream >> byte;
    EXPECT_EQ(byte, 1);
    // The only byte has been read, yet the stream is still good: the end shows only when a read
    // runs out.
    EXPECT_TRUE(stream.Good());
}

} // namespace
