/*
 * Passes each file question to a content import function and returns its answer, or none,
 * unchanged.
 */
#include "ui/frame/UI_ImageFileChooser.h"

#include "ui/document/UI_ContentImport.h"

std::optional<std::string> UI_ImageFileChooser::ChooseForSave(std::string_view) {
    return AskScanFileName();
}

std::optional<std::string> UI_ImageFileChooser::ChooseForOpen(std::string_view) {
    return AskImageFileName();
}
