#pragma once

#include "FileStorage/FileName.h"

#include <string_view>

// The image-folder macro that stored image paths begin with: what follows it is a path below
// the search roots.
inline constexpr std::string_view kImagePathMacro = "[image]";

// A file name from a stored image path: after the macro (exact case) the rest is relative to
// the search roots, otherwise the whole text is the path.
FileName ExpandImagePathMacro(std::string_view path);
