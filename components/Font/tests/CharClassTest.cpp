/*
 * Runs one fixed table of characters through the CharClass queries under several C locales, so an
 * answer that depends on the process locale fails in at least one pass where that locale is
 * installed.
 */
#include "Font/CharClass.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(CharClassTest, ClassesFollowUnicodeWhateverTheLocale) {
    struct Case {
        char32_t code;
        bool white;
        bool letterOrDigit;
        bool punctuation;
        char32_t upper;
    };
    // The plus and euro signs are symbols, which count as neither punctuation nor letters, so all
    // three flags are false.
    const Case cases[] = {
        {U' ', true, false, false, U' '},
        {U'\t', true, false, false, U'\t'},
        {U'\u00A0', false, false, false, U'\u00A0'}, // no-break space: a line may not break
        {U'\u2003', true, false, false, U'\u2003'},  // em space
        {U'a', false, true, false, U'A'},
        {U'\u00E9', false, true, false, U'\u00C9'},
        {U'\u00DF', false, true, false, U'\u00DF'}, // sharp s has no one-letter capital
        {U'i', false, true, false, U'I'},           // never the dotted capital of Turkish
        {U'\u0663', false, true, false, U'\u0663'}, // Arabic-Indic three
        {U'\u4E00', false, true, false, U'\u4E00'},
        {U',', false, false, true, U','},
        {U'\u2014', false, false, true, U'\u2014'},
        {U'\u201C', false, false, true, U'\u201C'},
        {U'+', false, false, false, U'+'},
        {U'\u20AC', false, false, false, U'\u20AC'},
    };
    for (const char* locale : {"C", "tr_TR.UTF-8", "de_DE.UTF-8"}) {
        std::setlocale(LC_ALL, locale); // a missing locale leaves the one before
        for (const Case& c : cases) {
            // Names the failing row by its decimal code, so U+00E9 appears as 233.
            SCOPED_TRACE(static_cast<int>(c.code));
            EXPECT_EQ(CharClass::IsWhiteSpace(c.code), c.white);
            EXPECT_EQ(CharClass::IsLetterOrDigit(c.code), c.letterOrDigit);
            EXPECT_EQ(CharClass::IsPunctuation(c.code), c.punctuation);
            EXPECT_EQ(CharClass::ToUpper(c.code), c.upper);
        }
    }
    // The locale is process-wide, so later tests would inherit the last one set; failed EXPECT
    // checks do not return early and still reach this.
    std::setlocale(LC_ALL, "C");
}

} // namespace
