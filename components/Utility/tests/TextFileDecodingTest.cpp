#include "Utility/UT_TextFileDecoding.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(TextFileDecoding, PlainTextIsDecodedWhole) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"plain", u"plain"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"日本語"},
        {"\xEF\xBB\xBF\xE6\x97\xA5 x", u"日 x"},
        {std::string("\xFF\xFE\xE5\x65\x2C\x67\x0A\x00", 8), u"日本\n"},
        {std::string("\xFE\xFF\x65\xE5\x67\x2C\x00", 7), u"日本"},
        // Not UTF-8: the bytes are Windows-1252, typographic quotes and all.
        {"\x93"
         "caf\xE9\x94",
         u"\u201Ccaf\u00E9\u201D"},
        // UTF-8 cut short is not UTF-8.
        {"\xE6\x97", u"\u00E6\u2014"},
        // A character across the 16383rd byte, where reading in pieces would cut it.
        {std::string(16382, 'a') + "\xE6\x97\xA5", std::u16string(16382, u'a') + u"日"},
        {"", u""},
    };
    for (const auto& [bytes, chars] : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        EXPECT_EQ(UT_DecodeTextFile(bytes), chars);
    }
}

} // namespace
