#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <span>

// Sends one block to the printer: a 16-bit little-endian byte count, then that many bytes of
// text. False when the printer did not take it.
using PassThroughEscape = std::function<bool(std::span<const uint8_t> block)>;

// Sends a script line by line to a printer whose driver reads engine script: each line without
// its line end (a CR before the LF is part of the line end), followed by CR LF. An empty line
// is not sent. A block carries at most kPassThroughText bytes of text; a longer line goes in
// pieces, in order, the last ending in CR LF, so nothing of it is lost. True when the whole
// script was read and every block was taken.
[[nodiscard]] bool SendLinesPassThrough(std::istream& script, const PassThroughEscape& escape);

inline constexpr std::size_t kPassThroughText = 1023;
