/*
 * Translates stored image paths to file names and back, with `IsRelative()` deciding whether the
 * macro goes in front again.
 */
#include "RendaraUtility/ImagePathMacro.h"

FileName ExpandImagePathMacro(std::string_view path) {
    FileName name;
    if (path.starts_with(kImagePathMacro)) {
        name.SetRelativePath(path.substr(kImagePathMacro.size()));
    } else {
        name.SetPath(path);
        // Empty text is left as `SetPath` made it.
        if (!path.empty() && !name.IsRelative()) {
            name.SetUnresolvablePath(path);
        }
    }
    return name;
}

std::string MakeImagePathMacro(const FileName& name) {
    std::string stored;
    name.StoredPath(stored);
    if (name.IsRelative()) {
        stored.insert(0, kImagePathMacro);
    }
    return stored;
}
