#pragma once

#include <string>

// A file of the person's that the program cannot use (settings too large to read, a damaged
// content database) is never deleted: it is renamed beside itself, so that the program can make
// a new one and the person can still look at the old one.

// Renames `file` to "<file>.bad", or "<file>.bad.2", ".bad.3", ... when that name is taken; an
// existing file is never replaced. The new name, or empty when the file could not be renamed
// (it stays where it was).
std::string UI_SetFileAside(const std::string& file);
