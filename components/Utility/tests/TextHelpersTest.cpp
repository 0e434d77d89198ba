/*
 * Compares the string, number, GUID and UTF-8 helpers and the scoped action with expected results
 * written out by hand. The tests share no state. Table rows run under SCOPED_TRACE, so a failed
 * expectation names its row and the remaining rows still run. The two UTF-8 tests feed some of the
 * same bytes to two decoders that must answer differently.
 */
#include "Utility/UT_TextHelpers.h"

#include "Utility/UT_Guid.h"
#include "Utility/UT_ScopedAction.h"
#include "Utility/UT_Utf8.h"
#include "Utility/UT_WideString.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(TextHelpers, HashString) {
    struct Row {
        std::string text;
        uint32_t hash;
    };
    // Each byte is shifted left by its index modulo 4 and XORed in, so the fifth byte of ABCDE,
    // 0x45, is not shifted. The last row comes to 0x61 ^ 0xFFFFFFFE = 0xFFFFFF9F.
    const Row rows[] = {
        {"", 0},
        {"A", 0x41},
        {"\x80", 0xFFFFFF80u},       // a high byte is taken signed
        {"AB", 0x41 ^ (0x42u << 1)}, // index 1 shifts by one bit
        {"ABCDE", 0x41 ^ (0x42u << 1) ^ (0x43u << 2) ^ (0x44u << 3) ^ 0x45},
        {"a\xFF", 0x61 ^ (0xFFFFFFFFu << 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HashString(row.text), row.hash);
    }
}

TEST(TextHelpers, Backslashes) {
    struct Row {
        std::string in;
        std::string doubled;
        std::string undoubled;
    };
    // Undoubling makes one backslash of each pair and keeps an odd one left over, so three become
    // two, and so do four.
    const Row rows[] = {
        {"", "", ""},
        {"\\", "\\\\", "\\"},
        {"\\\\\\", "\\\\\\\\\\\\", "\\\\"},
        {"\\\\\\\\", std::string(8, '\\'), "\\\\"},
        {"a\\b\\\\c", "a\\\\b\\\\\\\\c", "a\\b\\c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(DoubleBackslashes(row.in), row.doubled);
        EXPECT_EQ(UndoubleBackslashes(row.in), row.undoubled);
        EXPECT_EQ(UndoubleBackslashes(DoubleBackslashes(row.in)), row.in);
    }
}

TEST(TextHelpers, NumbersToleranceAndRounding) {
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(LongToString(1234567890123), "1234567890123");

    // The limit is relative and inclusive: 0.05 of 100 allows a difference of 5, so 95 passes and
    // 94.9 does not. A negative reference counts by its magnitude.
    EXPECT_TRUE(WithinTolerance(95, 100, 0.05));
    EXPECT_TRUE(WithinTolerance(105, 100, 0.05));
    EXPECT_FALSE(WithinTolerance(94.9, 100, 0.05));
    EXPECT_TRUE(WithinTolerance(-95, -100, 0.05));
    EXPECT_FALSE(WithinTolerance(-106, -100, 0.05));

    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(2.4999), 2);
    EXPECT_EQ(RoundHalfAway(2.5f), 3);
    EXPECT_EQ(RoundHalfAway(-2.5f), -3);
    EXPECT_EQ(RoundHalfAway(-0.0f), 0);
    // This is the float just below one half. Adding 0.5f to it in float arithmetic would already
    // round to 1.0f, so that shortcut would give 1.
    EXPECT_EQ(RoundHalfAway(0.49999997f), 0);
    // Values beyond int32_t are clamped to the nearer limit and NaN gives 0; a bare cast would be
    // undefined for them.
    EXPECT_EQ(RoundHalfAway(1e30), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundHalfAway(-1e30f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(RoundHalfAway(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(WideString, BuildAppendUpper) {
    const char16_t text[] = u"abc";
    EXPECT_EQ(UT_WideString(text, 0).View(), u"");
    UT_WideString s(text, 2);
    EXPECT_EQ(s.View(), u"ab");
    EXPECT_EQ(s.c_str()[2], u'\0');
    UT_WideString empty(u"");
    empty.AppendChar(u'x');
    EXPECT_EQ(empty.View(), u"x");
    // No single offset covers these letters: U+0101 drops by 1, U+0439 by 0x20, U+0451 by 0x50,
    // and U+00FF rises to U+0178. The division sign U+00F7 has no capital and must stay.
    s.Append(u"\u00e9\u0101\u013a\u03c2\u0439\u0451\u00ff\u00f7z1");
    s.ToUpper();
    EXPECT_EQ(s.View(), u"AB\u00c9\u0100\u0139\u03a3\u0419\u0401\u0178\u00f7Z1");
}

TEST(Guid, TextFormAndStoredByteOrder) {
    UT_Guid guid;
    EXPECT_FALSE(guid.IsValid());
    EXPECT_EQ(guid.GetText(), "");

    UT_GuidValue value;
    value.data1 = 0x00112233;
    value.data2 = 0x4455;
    value.data3 = 0x6677;
    value.data4 = {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(guid.Set(value), 1);
    EXPECT_EQ(guid.GetText(), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    // The first three fields are stored low byte first, so 0x4455 becomes 55 44, while data4 keeps
    // its order.
    const std::array<uint8_t, 16> stored = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(value.Bytes(), stored);
    EXPECT_EQ(UT_GuidValue::FromBytes(stored), value);

    UT_Guid parsed;
    EXPECT_EQ(parsed.SetText("{00112233-4455-6677-8899-aabbccddeeff}"), 1);
    EXPECT_EQ(parsed, guid);
    // The texts fail for being empty, lacking braces, using G as a digit and having a plus for a
    // dash. A refused text clears the valid flag but leaves the earlier bits.
    for (const char* bad :
         {"", "00112233-4455-6677-8899-AABBCCDDEEFF", "{00112233-4455-6677-8899-AABBCCDDEEFG}",
          "{00112233+4455-6677-8899-AABBCCDDEEFF}"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parsed.SetText(bad), 0);
    }

    // Equality looks at the bits only, not at the flag.
    EXPECT_EQ(parsed, guid);
    EXPECT_FALSE(parsed.IsValid());
}

TEST(Guid, GenerateGivesDistinctVersion4Values) {
    UT_Guid a;
    UT_Guid b;
    ASSERT_EQ(a.Generate(), 1);
    ASSERT_EQ(b.Generate(), 1);
    EXPECT_FALSE(a == b);
    // The top four bits of data3 hold the version, and the top two of data4[0] hold the variant,
    // binary 10.
    EXPECT_EQ(a.Value().data3 >> 12, 4);
    EXPECT_EQ(a.Value().data4[0] & 0xC0, 0x80);
    EXPECT_EQ(a.GetText().size(), 38u);
    UT_Guid copy = a;
    EXPECT_EQ(copy.GetText(), a.GetText());
}

TEST(Utf8, StreamFormEncodesEachUnitOnItsOwn) {
    struct Row {
        std::u16string text;
        std::string bytes;
    };
    const Row rows[] = {
        {u"A\u00e9", "A\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
        // A surrogate pair becomes two three-byte sequences.
        {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
        {std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(UT_StreamUtf8FromUtf16(row.text), row.bytes);
        EXPECT_EQ(UT_Utf16FromStreamUtf8(row.bytes), row.text);
    }
    // A four-byte lead stands for itself; a sequence cut short is not stored.
    EXPECT_EQ(UT_Utf16FromStreamUtf8("\xF0\x41"), u"\u00f0A");
    EXPECT_EQ(UT_Utf16FromStreamUtf8("A\xE2\x82"), u"A");
}

TEST(Utf8, RealFormJoinsPairsAndReplacesWhatIsNotUtf8) {
    struct Row {
        const char* name;
        std::u16string text;
        std::string bytes;
    };
    const Row both[] = {
        {"two bytes", u"A\u00e9", "A\xC3\xA9"},
        {"three bytes", u"\u07ff\u0800\uffff", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {"a pair is one four-byte sequence", u"a\U0001F600b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"the last character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"nul", std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const Row& row : both) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UT_Utf8FromUtf16(row.text), row.bytes);
        EXPECT_EQ(UT_Utf16FromUtf8(row.bytes), row.text);
    }
    // These rows are checked one way only, because encoding U+FFFD gives EF BF BD and not the
    // original bytes. Each rejected byte yields its own U+FFFD: C0 AF gives two, while F0 41 gives
    // one and then A.
    const Row decoded[] = {
        {"a four-byte lead without its bytes", u"\ufffdA", "\xF0\x41"},
        {"cut short at the end", u"A\ufffd\ufffd", "A\xE2\x82"},
        {"a stray continuation byte", u"\ufffdA",
         "\x80"
         "A"},
        {"overlong", u"\ufffd\ufffd", "\xC0\xAF"},
        {"an encoded surrogate (the stream form)", u"\ufffd\ufffd\ufffd", "\xED\xA0\xBD"},
        {"past U+10FFFF", u"\ufffd\ufffd\ufffd\ufffd", "\xF4\x90\x80\x80"},
    };
    for (const Row& row : decoded) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UT_Utf16FromUtf8(row.bytes), row.text);
    }
    // An unpaired surrogate has no UTF-8 of its own.
    EXPECT_EQ(UT_Utf8FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");
    // The halves come low before high, so they do not form a pair and each is replaced separately.
    EXPECT_EQ(UT_Utf8FromUtf16(std::u16string{0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

class CountingAction : public UT_Action {
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST(ScopedAction, RunsEnterAndLeave) {
    CountingAction enter;
    CountingAction leave;
    {
        // Enter runs in the constructor and leave in the destructor, so the inner braces decide
        // when leave.count changes.
        UT_ScopedAction scope(&enter, &leave);
        EXPECT_EQ(enter.count, 1);
        EXPECT_EQ(leave.count, 0);
    }
    EXPECT_EQ(leave.count, 1);
    { UT_ScopedAction nothing(nullptr, nullptr); }
}

} // namespace
