#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The standard characters that text bytes of an RTF input are mapped to. A character's index is
// its place in the list; index 0, "nothing", stands for bytes a map does not name.

inline constexpr int32_t kStandardCharacterCount = 352;
inline constexpr int32_t kNothingCharacter = 0;

std::span<const std::string_view> StandardCharacterNames();
// The index of the name (case matters), or -1 when it is not a standard name.
int32_t StandardCharacterIndex(std::string_view name);
