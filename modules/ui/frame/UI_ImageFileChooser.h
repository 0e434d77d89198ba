#pragma once

#include "WindowsUtility/WU_ObjectFile.h"

// The file questions of the image browser's editor page: Browse asks for an image file of the
// kinds the program takes, Scan for the TIFF file the scanner writes. The extensions asked for
// are those of the two questions whatever the caller names.
class UI_ImageFileChooser : public WU_FileChooser {
public:
    std::optional<std::string> ChooseForSave(std::string_view extension) override;
    std::optional<std::string> ChooseForOpen(std::string_view extension) override;
};
