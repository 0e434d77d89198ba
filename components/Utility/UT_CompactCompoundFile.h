#pragma once

#include <string_view>

// Rewrites a compound file compactly under the same path, dropping the space that edits left
// behind. 1 on success, 0 on failure; on failure the file is left exactly as it was.
int CompactCompoundFile(std::string_view path);
