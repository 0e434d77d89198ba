#include "RendaraUtility/ImagePathMacro.h"

FileName ExpandImagePathMacro(std::string_view path) {
    FileName name;
    if (path.starts_with(kImagePathMacro)) {
        name.SetRelativePath(path.substr(kImagePathMacro.size()));
    } else {
        name.SetPath(path);
    }
    return name;
}
