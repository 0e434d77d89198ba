#pragma once

#include "Utility/UT_StringList.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The name of a file, or of an element inside a compound file.
//
// Plain form: the whole path is the plain path. Container form: the container path names a
// compound file and the inner path the storages and stream inside it, joined by kPathSeparator.
// A path below one of the process-wide search roots is held relative to that root (the plain
// or container path is then what follows the root, starting with a separator) and resolved on
// every FullPath() request: the first root under which the file exists wins. Paths compare
// exactly, as the file system does.
class FileName {
public:
    FileName() = default;
    // Runs of separators are collapsed (a leading double separator stays); the text becomes
    // the container path when `containerForm` is non-zero, else the plain path; then
    // MakeRelative().
    explicit FileName(std::string_view text, int containerForm = 0);
    // Copies carry every field except the cached full path and the wide buffer.
    FileName(const FileName& other);
    FileName& operator=(const FileName& other);
    // SetPath(text).
    FileName& operator=(std::string_view text);

    static std::unique_ptr<FileName> NewContainerName(std::string_view text);
    // The container path of the book document's own file, whatever its path: its elements are
    // named and registered in it.
    static constexpr std::string_view kDocumentContainerPath = ".";

    // The plain path takes the text unchanged; then MakeRelative() when it is not empty.
    void SetPath(std::string_view text);
    // The text is taken as relative to the search roots, unchecked.
    void SetRelativePath(std::string_view text);
    // The plain path takes the text unchanged, but the name names no file: its full path is
    // empty. For a path that outside data gives where only a path below the search roots may
    // be opened; the text is kept for writing back.
    void SetUnresolvablePath(std::string_view text);
    // Appends to the inner path when there is a container path, else to the plain path.
    void Append(std::string_view component);
    // Moves the plain path into the container path when there is no container path yet.
    void MakeContainer();
    // Holds a path below a search root relative to it. The root must match up to a folder
    // boundary; a name with an inner path stays as it is.
    void MakeRelative();

    // The full path: for a relative name, the first existing file under the search roots (or
    // the last one found, empty when none ever was), reached without leaving its root through a
    // symbolic link; no more roots are tried than ResolveUnderSearchRoots tries, and a name
    // longer than any path the system opens is not looked for. Empty for an unresolvable name.
    // Valid until the name changes.
    const std::string& FullPath() const;
    const char* FullPathChars() const { return FullPath().c_str(); }
    // The full path as UTF-16, valid until the next call or the name's destruction.
    const char16_t* FullPathWide() const;
    // The unresolved path: container path and inner path, else the plain path (for a relative
    // name, the part below its root).
    void StoredPath(std::string& out) const;
    // The part of the full path after its last separator (all of it when there is none).
    std::string NewLastComponent() const;
    // True when the full path without its last component is `folder`'s full path; a full path
    // without separator is directly in an empty folder name only.
    bool IsDirectlyIn(const FileName& folder) const;
    bool IsEmpty() const;

    const std::string& ContainerPath() const { return containerPath_; }
    const std::string& InnerPath() const { return innerPath_; }
    const std::string& PlainPath() const { return plainPath_; }
    const std::string& CachedFullPath() const { return cachedFullPath_; }
    bool IsRelative() const { return relative_ != 0; }

    // Carried, copied and stored with the name; nothing here gives them a meaning.
    const std::string& AuxText() const { return auxText_; }
    void SetAuxText(std::string_view text) { auxText_ = text; }
    int32_t AuxNumber() const { return auxNumber_; }
    void SetAuxNumber(int32_t number) { auxNumber_ = number; }

    // Sets the three paths and the relative flag as stored, with no collapsing and no
    // MakeRelative(); used by the stream record readers.
    void SetParts(std::string_view container, std::string_view inner, std::string_view plain,
                  bool relative);

private:
    std::string containerPath_;
    std::string innerPath_;
    std::string plainPath_;
    mutable std::string cachedFullPath_;
    int32_t relative_ = 0;
    bool unresolvable_ = false;
    mutable std::u16string wide_;
    std::string auxText_;
    int32_t auxNumber_ = 0;
};

bool FileNameEqual(const FileName& a, const FileName& b);
bool operator==(const FileName& name, std::string_view path);

// The process-wide search roots, earlier roots first.
UT_StringList& SearchRoots();
// Replaces the search roots by copies of the given list's texts, in its order.
void SetSearchRoots(const UT_StringList& roots);

// Joins a remainder below a search root: the remainder's leading separator is the joint; a
// remainder that starts with two separators or whose ".." climbs above the root gives false.
[[nodiscard]] bool ResolveUnderRoot(std::string_view root, std::string_view remainder,
                                    std::string& path);

// The name by which a file that outside data names (a book's records, an image link, a stored
// reference to another file) is opened: always a name held below the search roots, never the
// path as it stands. The file's path (the container path, else the plain path) is looked for by
// its trailing components, the longest first, under each root in turn, and the first that
// exists is taken: a book made on another machine finds its files where the same folders lie
// below this machine's roots. The inner path, the aux text and number are kept.
// When no root holds the file, the whole path is held below the roots (it resolves once the
// file appears there) and the status is FileStorageError NotFound. A path that begins with two
// separators, or whose ".." climbs above its own start, resolves nowhere: InvalidName. A file
// reached only through a symbolic link that leads out of its root is not found.
[[nodiscard]] UT_TypedError ResolveUnderSearchRoots(const FileName& stored, FileName& resolved);

// A cursor over the components of a name's inner path (taken when the cursor is made).
class FileNameComponents {
public:
    explicit FileNameComponents(const FileName& name) : inner_(name.InnerPath()) {}
    // 1 with the next component as Current(), or 0 with an empty Current() at the end.
    int Next();
    const std::string& Current() const { return current_; }

private:
    std::string inner_;
    size_t position_ = 0;
    std::string current_;
};
