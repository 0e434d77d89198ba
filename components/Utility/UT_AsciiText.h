#pragma once

#include <string>
#include <string_view>

// Names the program compares without regard to case (settings sections and keys, command-line
// switches) are ASCII; folding them by hand keeps the comparison the same whatever the locale.

// ASCII letters in lower case, every other byte as it is.
std::string AsciiLower(std::string_view text);

// The text without the spaces and tabs at either end.
std::string_view TrimBlanks(std::string_view text);
