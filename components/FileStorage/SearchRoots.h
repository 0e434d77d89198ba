#pragma once

#include "Utility/UT_StringList.h"

#include <cstddef>
#include <string_view>

// Which search roots file names are looked for under (SearchRoots() in FileName.h). The list
// comes from the settings, which a person may edit, and from the search-path dialog: an entry
// that cannot be a root is never looked below, and the settings keep none.

// Whether a text can name a search root: an absolute path below the file system's root with no
// ".." in it. An empty root, "/" or a relative one would make the whole file system, or the
// working folder, a place where stored paths are opened.
bool IsSearchRootText(std::string_view root);

// The entries of a list that can be search roots, in order, each text as given: empty and
// relative entries are dropped, and so is an entry naming the same folder as an earlier one
// ("/a/" as "/a", "/a//b" as "/a/b").
UT_StringList UsableSearchRoots(const UT_StringList& entries);

// ResolveUnderSearchRoots looks below the roots that IsSearchRootText takes and that are
// existing folders, at most this many of them, in order: a stored path costs a look-up under
// each for every start of it the system could open.
inline constexpr size_t kMaxSearchRootsTried = 64;
