#include "Utility/UT_StreamHelpers.h"

#include "Collections/MemoryStreamBuf.h"
#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using coll::MemoryBinaryStream;
using fs_testing::Int32;

TEST(StreamHelpers, StringsAndCountedStrings) {
    MemoryBinaryStream stream;
    WriteString(stream, "abc");
    WriteCounted(stream, "xy");
    WriteString(stream, std::string(2500, 'L'));
    WriteCounted(stream, "after");
    EXPECT_EQ(stream.Data().substr(0, 17), Int32(3) + "abc" + Int32(2) + Int32(2) + "xy");

    std::string a;
    std::string b;
    std::string longText;
    std::string after;
    ReadString(stream, a);
    ReadCounted(stream, b);
    ReadString(stream, longText);
    ReadCounted(stream, after);
    EXPECT_TRUE(stream.Good());
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "xy");
    EXPECT_EQ(longText, std::string(UT_ReadStringLimit, 'L'));
    EXPECT_EQ(after, "after");
}

TEST(StreamHelpers, CountedStringsDisagreeingWithTheirCount) {
    // The stored count is smaller than the string: the rest is skipped, the stream stays in step.
    MemoryBinaryStream shorter(Int32(2) + Int32(4) + "abcd" + Int32(7));
    std::string text;
    ReadCounted(shorter, text);
    int32_t next = 0;
    shorter.Get(next);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(next, 7);

    MemoryBinaryStream negative(Int32(-1) + Int32(1) + "a");
    ReadCounted(negative, text);
    EXPECT_TRUE(negative.Fail());
    EXPECT_EQ(text, "");
}

TEST(StreamHelpers, StringMaps) {
    const std::map<std::string, std::string> map = {{"b", "2"}, {"a", "1"}, {"", "empty"}};
    MemoryBinaryStream stream;
    EXPECT_TRUE(WriteStringMap(stream, map).IsOk());
    std::map<std::string, std::string> back = {{"stale", "x"}};
    EXPECT_TRUE(ReadStringMap(stream, back).IsOk());
    EXPECT_TRUE(stream.Good());
    EXPECT_EQ(back, map);

    MemoryBinaryStream empty(Int32(0));
    EXPECT_TRUE(ReadStringMap(empty, back).IsOk());
    EXPECT_TRUE(back.empty());
    back = map;

    // What is not a whole map fails the stream and the status, and leaves the map as it was.
    const std::string entry = Int32(1) + "k" + Int32(1) + "v";
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"a negative count", Int32(-1) + entry},
        {"a count past the entries", Int32(1000000) + entry + Int32(1) + "k"},
        {"a value cut off", Int32(1) + Int32(1) + "k" + Int32(5) + "v"},
        {"no count", "\x01"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        MemoryBinaryStream in(c.bytes);
        EXPECT_EQ(ReadStringMap(in, back), UT_UtilityError(UT_UtilityError::BadData));
        EXPECT_TRUE(in.Fail());
        EXPECT_EQ(back, map);
    }

    // A map the sink does not take whole is a failure too.
    MemoryBinaryStream full;
    full.Buf().SetWriteLimit(10);
    EXPECT_EQ(WriteStringMap(full, map), UT_UtilityError(UT_UtilityError::WriteFailed));
    EXPECT_FALSE(full.Good());
}

TEST(StreamHelpers, WideStringsGuidsAndUtf8) {
    MemoryBinaryStream stream;
    WriteWideString(stream, u"A\u20ac");
    UT_Guid guid;
    ASSERT_EQ(guid.Generate(), 1);
    WriteGuid(stream, guid);
    WriteGuid(stream, UT_Guid());
    WriteUtf8(stream, u"A\u00e9\u20ac");
    EXPECT_EQ(stream.Data().substr(0, 8),
              Int32(4) + "A\0\xAC\x20"[0] + std::string("\0", 1) + "\xAC\x20");

    std::u16string wide;
    ReadWideString(stream, wide, 1);
    EXPECT_EQ(wide, u"A") << "cut to the units asked for";
    UT_Guid back;
    ReadGuid(stream, back);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back, guid);
    EXPECT_EQ(back.GetText(), guid.GetText());
    ReadGuid(stream, back);
    EXPECT_FALSE(back.IsValid());
    char16_t units[5] = {u'-', u'-', u'-', u'-', u'-'};
    EXPECT_EQ(ReadUtf8(stream, units, 5), 3u) << "stops when the bytes run out";
    EXPECT_EQ(std::u16string(units, 5), u"A\u00e9\u20ac--");
}

TEST(StreamHelpers, Utf8ReadInPiecesStopsWhereTheBytesDo) {
    // Letters of one, two and three bytes in a text of 600 units, so that sequences stand
    // across the 256 bytes taken at once, and at the end of the units asked for.
    std::u16string text;
    for (size_t i = 0; i < 600; ++i) {
        text += i % 7 == 3 ? u'\u20ac'
                           : (i % 11 == 5 ? u'\u00e9' : static_cast<char16_t>(u'a' + i % 26));
    }
    const std::string bytes = UT_StreamUtf8FromUtf16(text);
    for (size_t cut : {bytes.size(), size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{257},
                       size_t{300}, bytes.size() - 1, bytes.size() - 2}) {
        SCOPED_TRACE(cut);
        MemoryBinaryStream stream(std::string_view(bytes).substr(0, cut));
        // Asked for in two parts whose border falls inside the first chunk.
        std::u16string units(text.size(), u'-');
        size_t got = ReadUtf8(stream, units.data(), 100);
        if (got == 100) {
            got += ReadUtf8(stream, units.data() + 100, text.size() - 100);
        }
        const std::u16string whole = UT_Utf16FromStreamUtf8(bytes.substr(0, cut));
        EXPECT_EQ(units.substr(0, got), whole);
        EXPECT_EQ(units.substr(got), std::u16string(text.size() - got, u'-'));
        EXPECT_EQ(stream.Good(), cut == bytes.size());
    }
    // Units past those asked for stay in the stream.
    MemoryBinaryStream stream(bytes);
    char16_t first[4];
    ASSERT_EQ(ReadUtf8(stream, first, 4), 4u);
    std::u16string rest(text.size() - 4, u'-');
    EXPECT_EQ(ReadUtf8(stream, rest.data(), rest.size()), rest.size());
    EXPECT_EQ(rest, text.substr(4));
}

} // namespace
