#pragma once

#include <optional>
#include <string>
#include <string_view>

// The private folder the texts edited in the word processor are exchanged through: made once
// for the run with mode 0700 (mkdtemp) inside the user's runtime folder ($XDG_RUNTIME_DIR), or
// inside the temporary folder when there is none, and removed with what it holds when the
// object goes. Every exchange gets a file of its own, made under a fresh unique name, so that no
// other user's file, link or earlier run is ever written or read in its place.
class UI_ExternalEditorFolder {
public:
    UI_ExternalEditorFolder() = default;
    ~UI_ExternalEditorFolder();
    UI_ExternalEditorFolder(const UI_ExternalEditorFolder&) = delete;
    UI_ExternalEditorFolder& operator=(const UI_ExternalEditorFolder&) = delete;

    // The folder, made at the first call; nothing when it cannot be made.
    std::optional<std::string> Folder();
    // A new empty file in the folder, "text-XXXXXX" with the extension (".rtf"); nothing when
    // it cannot be made.
    std::optional<std::string> NewFile(std::string_view extension);

private:
    std::string folder_;
};
