#pragma once

#include <string_view>

// Runs a script held in memory (a page written for the screen) through the engine: each page is
// rendered to its device as it closes. False when the run failed; RD_error() tells why.
[[nodiscard]] bool RunScriptText(std::string_view script);
