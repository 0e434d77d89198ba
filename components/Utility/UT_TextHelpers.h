#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Hashing, number text, backslash doubling, tolerance and rounding.

// The string hash of the keyed tables: from the last character to the first, the character at
// index i, taken as a signed byte, is shifted left by i mod 4 bits and xor-ed into the result.
// Stored tables do not depend on it, but bucket order (and so iteration order) does.
uint32_t HashString(std::string_view text);

// Key functions of the tables keyed by an integer id.
inline uint32_t IdHash(const int32_t& key) {
    return static_cast<uint32_t>(key);
}
inline bool IdEquals(const int32_t& a, const int32_t& b) {
    return a == b;
}

// Decimal text, independent of the locale.
std::string IntToString(int32_t value);
std::string LongToString(int64_t value);

// Every backslash written twice (for paths inside the engine's script strings), and back.
std::string DoubleBackslashes(std::string_view text);
// Each pair of backslashes becomes one; a single backslash stays.
std::string UndoubleBackslashes(std::string_view text);

// True when value lies between reference * (1 - fraction) and reference * (1 + fraction), both
// bounds included, whichever of the two is smaller.
bool WithinTolerance(double value, double reference, double fraction);

// Half away from zero, then truncated toward zero. The float form takes its sign from the sign
// bit, so -0.0 counts as not negative. Results beyond the 32-bit range saturate; NaN gives 0.
int32_t RoundHalfAway(float value);
int32_t RoundHalfAway(double value);
