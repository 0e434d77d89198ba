/*
 * Gives all text targets the same answers by handing data and paths to the shared import checks
 * and taking the paste entry from the registered clipboard formats.
 */
#include "ui/document/UI_TextDropAcceptor.h"

#include "ui/document/UI_ContentImport.h"

#include "dwu/ClipboardFormats.h"

bool UI_TextDropAcceptor::CanAccept(const QMimeData& data) const {
    return OffersText(data);
}

bool UI_TextDropAcceptor::CanImportFile(const std::string& path) const {
    return IsTextFile(path);
}

void UI_TextDropAcceptor::RegisterIds(std::vector<WU_PasteFormat>& pasteList) const {
    pasteList.push_back(ClipboardFormats().DropEntries().text);
}
