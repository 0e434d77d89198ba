#pragma once

#include "FileStorage/FileName.h"

#include <string>
#include <string_view>

// The image-folder macro that stored image paths begin with: what follows it is a path below
// the search roots.
inline constexpr std::string_view kImagePathMacro = "[image]";

// A file name from a stored image path: after the macro (exact case) the rest is relative to
// the search roots; otherwise the whole text is the path, held relative when it lies below a
// root and else naming no file (its full path is empty), so that a row of the content database
// opens nothing outside the roots however it names the place. A rest whose ".." climbs out of
// its root, or that begins with two separators (a path of its own rather than one below a
// root), resolves under no root either. Whatever exists at the place the text names, its
// stored text is kept for writing back.
FileName ExpandImagePathMacro(std::string_view path);

// The stored form of a file name: the macro and the part below the root for a name held
// relative to the search roots, else the path as it stands. Reads back as the same name.
std::string MakeImagePathMacro(const FileName& name);
