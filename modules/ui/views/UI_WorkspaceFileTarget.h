#pragma once

#include <string>

// What a workspace offers the automation object: a file put on it as an icon.
class UI_WorkspaceFileTarget {
public:
    virtual ~UI_WorkspaceFileTarget() = default;
    // True when the file became an icon (a text or a supported image file).
    virtual bool AddFileIcon(const std::string& path) = 0;
};
