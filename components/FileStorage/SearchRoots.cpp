#include "FileStorage/SearchRoots.h"

#include "Utility/UT_Paths.h"

#include <algorithm>
#include <set>
#include <string>

bool IsSearchRootText(std::string_view root) {
    if (root.empty() || root.front() != kPathSeparator) {
        return false;
    }
    bool named = false;
    for (size_t pos = 1; pos < root.size();) {
        const size_t end = std::min(root.find(kPathSeparator, pos), root.size());
        const std::string_view part = root.substr(pos, end - pos);
        if (part == "..") {
            return false;
        }
        named = named || (!part.empty() && part != ".");
        pos = end + 1;
    }
    return named;
}

UT_StringList UsableSearchRoots(const UT_StringList& entries) {
    UT_StringList usable;
    std::set<std::string> folders;
    for (const std::string& entry : entries) {
        if (!IsSearchRootText(entry)) {
            continue;
        }
        std::string folder;
        CollapseSeparators(entry, folder);
        while (folder.size() > 1 && folder.back() == kPathSeparator) {
            folder.pop_back();
        }
        if (folders.insert(std::move(folder)).second) {
            (void)usable.Append(entry);
        }
    }
    return usable;
}
