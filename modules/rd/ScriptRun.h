#pragma once

#include <cstddef>
#include <string_view>

// Runs a script held in memory (a page written for the screen) through the engine: each page is
// rendered to its device as it closes. False when the run failed; RD_error() tells why.
[[nodiscard]] bool RunScriptText(std::string_view script);

// Where the engine's reader stands in a script held in memory.
struct ScriptCursor {
    std::string_view text;
    std::size_t delivered = 0;
};

// The engine's read callback over a ScriptCursor: up to `count` elements of `size` bytes. The
// text's last bytes, when they end inside an element, are delivered as that element padded with
// zero bytes, so no byte of the script is lost.
std::size_t ReadScriptCursor(void* destination, std::size_t size, std::size_t count, void* cursor);
