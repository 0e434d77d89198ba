#pragma once

#include "Utility/UT_StringList.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Which search roots file names are looked for under (SearchRoots() in FileName.h). The list
// comes from the settings, which a person may edit, and from the search-path dialog: an entry
// that cannot be a root is never looked below, and the settings keep none.

// Whether a text can name a search root: an absolute path below the file system's root with no
// ".." in it. An empty root, "/" or a relative one would make the whole file system, or the
// working folder, a place where stored paths are opened.
bool IsSearchRootText(std::string_view root);

// Why an entry of a list cannot be a search root.
enum class SearchRootRefusal {
    Empty,
    NotFullPath,     // does not begin with "/"
    ClimbsOut,       // a ".." component
    WholeFileSystem, // "/", "//", "/." or a folder that really is "/" ("/proc/self/root")
    Repeated,        // the same folder as an earlier entry
};

struct RefusedSearchRoot {
    size_t number = 0; // of the entry in its list, from 1
    std::string entry;
    SearchRootRefusal why = SearchRootRefusal::Empty;
};

// Whether the entry can be a search root by its text and, when it exists, by the folder it
// really leads to: a link or a mount that is the file system's root under another name is
// refused as "/" is.
bool CanBeSearchRoot(std::string_view root, SearchRootRefusal* why = nullptr);

// The entries of a list that can be search roots (CanBeSearchRoot), in order, each text as
// given, and each folder once: "/a/" repeats "/a", "/a//b" repeats "/a/b", and an entry that
// exists repeats an earlier one leading to the same folder. Each entry left out is added to
// `refused` when it is given.
UT_StringList UsableSearchRoots(const UT_StringList& entries,
                                std::vector<RefusedSearchRoot>* refused = nullptr);

// ResolveUnderSearchRoots and FileName::FullPath look below the roots that IsSearchRootText
// takes and that are existing folders other than the file system's root, at most this many of
// them, in order: a stored path costs a look-up under each for every start of it the system
// could open.
inline constexpr size_t kMaxSearchRootsTried = 64;
