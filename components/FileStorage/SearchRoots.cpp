/*
 * Decides which folders may serve as search roots, first by their text and then by what they lead
 * to on disk. UsableSearchRoots applies both checks to each entry and then drops repeats,
 * remembering the folders already kept by text and by identity.
 */
#include "FileStorage/SearchRoots.h"

#include "Utility/UT_Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

// The text's own refusal, before the folder it leads to is looked at.
bool TextCanBeRoot(std::string_view root, SearchRootRefusal& why) {
    if (root.empty()) {
        why = SearchRootRefusal::Empty;
        return false;
    }
    if (root.front() != kPathSeparator) {
        why = SearchRootRefusal::NotFullPath;
        return false;
    }
    bool named = false;
    for (size_t pos = 1; pos < root.size();) {
        // The last component has no separator after it; min turns npos into the text's size.
        const size_t end = std::min(root.find(kPathSeparator, pos), root.size());
        const std::string_view part = root.substr(pos, end - pos);
        // Compares whole components, so "/a/../b" is refused even though it stays below "/", while
        // "/a/..b" passes.
        if (part == "..") {
            why = SearchRootRefusal::ClimbsOut;
            return false;
        }
        // Empty and "." components lead nowhere, so "//" and "/." end up with nothing named.
        named = named || (!part.empty() && part != ".");
        pos = end + 1;
    }
    if (!named) {
        why = SearchRootRefusal::WholeFileSystem;
    }
    return named;
}

// The folder an existing entry leads to, by device and node; none when it does not exist.
std::optional<std::pair<dev_t, ino_t>> FolderIdentity(const std::string& path) {
    struct stat info;
    // stat follows links, so a link yields the identity of its target.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return std::make_pair(info.st_dev, info.st_ino);
}

} // namespace

bool IsSearchRootText(std::string_view root) {
    SearchRootRefusal why{};
    return TextCanBeRoot(root, why);
}

bool CanBeSearchRoot(std::string_view root, SearchRootRefusal* why) {
    SearchRootRefusal refusal{};
    bool can = TextCanBeRoot(root, refusal);
    if (can) {
        const auto folder = FolderIdentity(std::string(root));
        // A folder that does not exist has no identity and is judged by its text alone.
        if (folder && folder == FolderIdentity("/")) {
            refusal = SearchRootRefusal::WholeFileSystem;
            can = false;
        }
    }
    if (!can && why != nullptr) {
        *why = refusal;
    }
    return can;
}

UT_StringList UsableSearchRoots(const UT_StringList& entries,
                                std::vector<RefusedSearchRoot>* refused) {
    UT_StringList usable;
    std::set<std::string> folders;
    std::set<std::pair<dev_t, ino_t>> existing;
    size_t number = 0;
    for (const std::string& entry : entries) {
        // Counts refused entries too, so the number is the position in the given list.
        ++number;
        SearchRootRefusal why{};
        bool keep = CanBeSearchRoot(entry, &why);
        if (keep) {
            std::string folder;
            CollapseSeparators(entry, folder);
            while (folder.size() > 1 && folder.back() == kPathSeparator) {
                folder.pop_back();
            }
            const auto identity = FolderIdentity(entry);
            // The text catches repeats of folders that do not exist; the identity catches links to
            // a folder already kept. With "/a" in the list, "/a/" is trimmed to "/a" and fails the
            // first insert.
            keep = folders.insert(std::move(folder)).second &&
                   (!identity || existing.insert(*identity).second);
            // Set for kept entries as well, but read only when the entry is refused.
            why = SearchRootRefusal::Repeated;
        }
        if (keep) {
            (void)usable.Append(entry);
        } else if (refused != nullptr) {
            refused->push_back({number, entry, why});
        }
    }
    return usable;
}
