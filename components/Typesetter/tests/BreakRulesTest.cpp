/*
 * Checks which characters count as CJK and where a line may break, first with the plain rules and
 * then with the kinsoku rules. The plain rules have empty sets and serve as the baseline; the
 * kinsoku rules add characters that may not start or end a line. The last test runs one table of
 * character pairs through a single rules object, with the Japanese switch on and then off.
 */
#include "Typesetter/BreakRules.h"
#include "Typesetter/KinsokuRules.h"

#include <gtest/gtest.h>

namespace {

TEST(BreakRulesTest, CjkRangesIncludeTheirBoundsAndNothingBetween) {
    struct Case {
        char16_t ch;
        bool cjk;
    };
    // Most entries sit on either side of a range's edge, so a bound moved by one fails: 0x24FF is
    // in and 0x2500 is out, 0x3093 is in and 0x3094 is out.
    const Case cases[] = {
        {0x2150, true},  {0x24FF, true},  {0x2500, false}, {0x259F, false}, {0x25A0, true},
        {0x26FF, true},  {0x2700, false}, {0x3000, true},  {0x301F, true},  {0x3020, false},
        {0x3040, false}, {0x3041, true},  {0x3093, true},  {0x3094, false}, {0x3095, false},
        {0x30A0, false}, {0x30A1, true},  {0x30FE, true},  {0x3200, true},  {0x4E00, true},
        {0xFF00, true},  {0xFFEE, true},  {0xFFEF, false}, {0xFFFD, false}, {u'A', false},
        {0x214F, false},
    };
    for (const Case& c : cases) {
        // The cast makes the trace print the code as a hexadecimal number, since char16_t has no
        // stream output of its own in C++20.
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<int>(c.ch));
        EXPECT_EQ(IsCjkCharacter(c.ch), c.cjk);
    }
}

TEST(BreakRulesTest, PlainRulesStartEmptyAndBreakOnlyBeforeWhiteSpace) {
    BreakRules rules;
    EXPECT_FALSE(rules.InNoStartSet(u')'));
    EXPECT_FALSE(rules.InNoEndSet(u'('));
    EXPECT_EQ(rules.GetJapaneseRules(), JapaneseRules::Off);
    // The first argument is the character after the possible break, the second the one before it:
    // here the break falls between the letter and the space.
    EXPECT_TRUE(rules.MayBreakBetween(u' ', u'a'));
    EXPECT_TRUE(rules.MayBreakBetween(u'\t', u'a'));
    EXPECT_FALSE(rules.MayBreakBetween(u'b', u'a'));
    // Two kanji do not break under the plain rules, though the kinsoku rules allow it even with
    // the switch off.
    EXPECT_FALSE(rules.MayBreakBetween(0x4E01, 0x4E00));
    EXPECT_TRUE(rules.IsWordCharacter(u'\t'));
    EXPECT_TRUE(rules.IsWordCharacter(u','));
    // The same character gives opposite answers in the two classes, so the kinsoku override must
    // stay separate from the base.
    EXPECT_FALSE(rules.IsWordCharacter(0x25A0)); // a geometric shape
    EXPECT_TRUE(KinsokuRules().IsWordCharacter(0x25A0));
    EXPECT_TRUE(rules.IsTab(u'\t'));
    EXPECT_TRUE(rules.IsNewline(u'\n'));
    EXPECT_TRUE(rules.IsSpace(u'\n'));
    EXPECT_TRUE(rules.IsNotSpace(u'x'));
}

TEST(BreakRulesTest, KinsokuSetsHoldTheirTablesOnce) {
    KinsokuRules rules;
    for (char16_t ch : {u'(', u'[', char16_t{0x300C}, char16_t{0xFF20}, u'$'}) {
        EXPECT_TRUE(rules.InNoEndSet(ch));
        // Each sample is checked against both sets, so a character entered in the wrong table
        // fails as well as one left out.
        EXPECT_FALSE(rules.InNoStartSet(ch));
    }
    for (char16_t ch : {u')', u',', char16_t{0x3001}, char16_t{0x3063}, char16_t{0x30FC},
                        char16_t{0xFF1A}, u'%', u'-'}) {
        EXPECT_TRUE(rules.InNoStartSet(ch));
        EXPECT_FALSE(rules.InNoEndSet(ch));
    }
    EXPECT_FALSE(rules.InNoStartSet(u'a'));

    CharacterSet set;
    set.Add(u'x');
    set.Add(u'x');
    EXPECT_EQ(set.Count(), 1u);
    // Removing a character that was never added must leave the set as it was.
    set.Remove(u'y');
    set.Remove(u'x');
    EXPECT_FALSE(set.Contains(u'x'));
    rules.RemoveNoStart(u')');
    EXPECT_FALSE(rules.InNoStartSet(u')'));
}

TEST(BreakRulesTest, KinsokuBreakOpportunitiesWithTheSwitchOnAndOff) {
    constexpr char16_t kKanji = 0x4E00;
    constexpr char16_t kKanji2 = 0x4E8C;
    constexpr char16_t kIdeographicComma = 0x3001;
    constexpr char16_t kSmallTsu = 0x3063;
    constexpr char16_t kOpenCorner = 0x300C;
    struct Case {
        const char* name;
        char16_t previous;
        char16_t ch;
        bool withRules;
        bool withoutRules;
    };
    // The last two columns are the answers with the switch on and off. Before an opening
    // parenthesis after a Latin letter, a break is allowed only with it on; before an ideographic
    // comma after kanji, only with it off.
    const Case cases[] = {
        {"between Latin letters", u'a', u'b', false, false},
        {"before a space", u'a', u' ', true, true},
        {"before an opening parenthesis", u'a', u'(', true, false},
        {"after an opening parenthesis", u'(', u'a', false, false},
        {"after a closing parenthesis", u')', u'a', true, false},
        {"between kanji", kKanji, kKanji2, true, true},
        {"before an ideographic comma", kKanji, kIdeographicComma, false, true},
        {"before a small kana", kKanji, kSmallTsu, false, true},
        {"after an ideographic comma", kIdeographicComma, kKanji, true, true},
        {"from kanji to Latin", kKanji, u'a', true, true},
        {"from Latin to kanji", u'a', kKanji, true, true},
        {"before a corner bracket after Latin", u'a', kOpenCorner, true, true},
        {"before a Latin full stop after kanji", kKanji, u'.', false, true},
    };
    KinsokuRules rules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules object is shared by all cases, so the switch is set before each check;
        // otherwise a case would start with the Off left by the one before.
        rules.SetJapaneseRules(JapaneseRules::On);
        EXPECT_EQ(rules.MayBreakBetween(c.ch, c.previous), c.withRules);
        rules.SetJapaneseRules(JapaneseRules::Off);
        EXPECT_EQ(rules.MayBreakBetween(c.ch, c.previous), c.withoutRules);
    }
}

} // namespace
