/*
 * Cuts, joins and tidies path strings by their characters alone, without asking the file system.
 */
#include "Utility/UT_Paths.h"

#include <utility>

// path must not view folder or extension, because both are written before the last read from it.
void SplitPath(std::string_view path, std::string& folder, std::string& name,
               std::string& extension) {
    const size_t separator = path.rfind(kPathSeparator);
    std::string_view fullName = path;
    if (separator == std::string_view::npos || separator == 0) {
        folder.clear();
    } else {
        folder.assign(path.substr(0, separator));
        fullName = path.substr(separator + 1);
    }
    const size_t dot = fullName.rfind('.');
    // Only the last dot counts: "a/b.tar.gz" gives folder "a", name "b.tar" and extension ".gz".
    if (dot == std::string_view::npos || dot == 0) {
        extension.clear();
        name.assign(fullName);
    } else {
        extension.assign(fullName.substr(dot));
        name.assign(fullName.substr(0, dot));
    }
}

void AppendPathComponent(std::string& path, std::string_view component) {
    if (!path.empty())
        path += kPathSeparator;
    path += component;
}

void CollapseSeparators(std::string_view source, std::string& result) {
    // Built aside, so that source may be a view of result itself.
    std::string collapsed;
    collapsed.reserve(source.size());
    bool inRun = false;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c != kPathSeparator) {
            collapsed += c;
            inRun = false;
            continue;
        }
        // The index test keeps a second leading separator: "//a///b" becomes "//a/b", while "///a"
        // loses its third and becomes "//a".
        if (!inRun || i < 2)
            collapsed += c;
        inRun = true;
    }
    result = std::move(collapsed);
}
