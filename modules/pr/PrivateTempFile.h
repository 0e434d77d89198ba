#pragma once

#include <string>
#include <string_view>

// Temporary files of print jobs hold the whole book as text, so they are made where no other
// user can read them or slip a file or link in under their names.

// The user's private folder: $XDG_RUNTIME_DIR when it is a folder of this user that no one else
// may enter, else $XDG_CACHE_HOME/quillmark (or ~/.cache/quillmark), made with mode 0700 when
// missing and refused when it belongs to someone else or others may enter it. Empty when there
// is none.
std::string PrivateFolder();

// Makes a new empty file, mode 0600, named `prefix`, six random characters and `suffix`, in the
// private folder. Answers the open descriptor (read and write) and its path; -1 on failure.
int MakePrivateTempFile(std::string_view prefix, std::string_view suffix, std::string& path);
