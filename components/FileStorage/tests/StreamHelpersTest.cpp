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

} // namespace
