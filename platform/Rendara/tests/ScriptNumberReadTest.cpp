// Numbers in a script are read by arithmetic when they are short and plain; each must be the
// double std::from_chars reads from the same text, bit for bit.

#include "Rendara/Script/Lexer.h"
#include "Rendara/Script/Limits.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace {

using rendara::script::Lexer;
using rendara::script::Limits;
using rendara::script::TokenKind;

void ExpectReadAsLibrary(const std::string& text) {
    SCOPED_TRACE(text);
    const Limits limits;
    Lexer lexer(text, limits);
    const auto token = lexer.Next();
    ASSERT_EQ(token.kind, TokenKind::Number);
    double expected = 0;
    (void)std::from_chars(text.data(), text.data() + text.size(), expected);
    EXPECT_EQ(std::bit_cast<uint64_t>(token.number), std::bit_cast<uint64_t>(expected));
}

TEST(ScriptNumberReadTest, PlainAndLongNumbersReadAsTheLibraryReadsThem) {
    const char* const cases[] = {
        "0", "0.000", "1.", "7", "12.5", "0.1", "0.3", "2.675", "1234.567", "0000012.340",
        // Fifteen digits, the most read by arithmetic, and sixteen, handed to the library.
        "999999999999999", "99999999999999.9", "0.00000000000001", "9999999999999999",
        "9007199254740993", "123456789012.3456", "0.1000000000000000055511151231257827",
        // Exponents always go to the library.
        "1e3", "2.5E-3", "1e300"};
    for (const char* text : cases) {
        ExpectReadAsLibrary(text);
    }
}

TEST(ScriptNumberReadTest, ManyWrittenNumbersReadAsTheLibraryReadsThem) {
    std::mt19937_64 random(17122026);
    std::uniform_int_distribution<uint64_t> digits(0, 999999999999999);
    std::uniform_int_distribution<int> point(0, 15);
    for (int i = 0; i < 20000 && !HasFailure(); ++i) {
        std::string text = std::to_string(digits(random));
        const int at = point(random);
        if (at < static_cast<int>(text.size())) {
            text.insert(text.size() - static_cast<std::size_t>(at), ".");
        }
        ExpectReadAsLibrary(text);
    }
}

} // namespace
