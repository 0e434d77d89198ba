#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// File-system helpers of the program. None of them shows a message: failure comes back through
// the result (false, 0 or an empty string).

// Creates a new empty file, readable and writable by its owner only, in the temporary folder
// ($TMPDIR, else $TEMP, else /tmp) and returns its full path; empty when it could not be made.
// The file exists when the call returns and belongs to the caller, who removes it.
std::string GetTempFileName();

// True when a file or folder of that name exists (a symbolic link counts when its target does).
bool FileExists(std::string_view path);

// Builds folder + separator + name + extension (the extension keeps its dot) into path and
// tells whether that file exists.
bool FileExistsIn(std::string_view folder, std::string_view name, std::string_view extension,
                  std::string& path);

// Size of a regular file in bytes; 0 when there is no such file.
uint64_t GetFileSize(std::string_view path);

// True when the path names a folder (following symbolic links); false when it names anything
// else or cannot be read.
bool IsDirectory(std::string_view path);

// Creates every folder along the path. True when the path names a folder afterwards, whether
// it was made now or was already there.
bool CreateDirectoryPath(std::string_view path);

// Removes the folder, then each of its parents in turn, stopping at none: a folder that is not
// empty simply stays. Used to tidy up the empty chain left after deleting a file.
void RemoveDirectoryChain(std::string_view path);

enum class UT_CopyMode { Overwrite, FailIfExists };

// Creates the folder chain of the destination, then copies the file; true when it was copied.
bool CopyFileTo(std::string_view source, std::string_view destination, UT_CopyMode mode);

// Deletes a file, or a folder with everything in it. Symbolic links are removed as links, never
// followed. Refuses "/", the home folder ($HOME) and the folders that hold it, and any path with
// fewer than two components once made absolute and normal ("/tmp" is refused, "/tmp/x" is not).
// True when nothing is left at the path afterwards (also when nothing was there); false when
// refused or when something stayed.
bool DeleteTree(std::string_view path);

namespace ut_detail {
// The check DeleteTree makes on the path's text before it looks at the disk.
bool IsDeleteTreeRefused(std::string_view path);
} // namespace ut_detail
