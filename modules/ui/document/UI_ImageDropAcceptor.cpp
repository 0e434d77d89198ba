/*
 * Answers which image data and files can be taken by asking the shared import helpers, and appends
 * three paste formats to a list, keeping what it already holds.
 */
#include "ui/document/UI_ImageDropAcceptor.h"

#include "ui/document/UI_ContentImport.h"

#include "dwu/ClipboardFormats.h"

bool UI_ImageDropAcceptor::CanAccept(const QMimeData& data) const {
    return OffersImage(data);
}

bool UI_ImageDropAcceptor::CanImportFile(const std::string& path) const {
    return IsSupportedImageFile(path);
}

void UI_ImageDropAcceptor::RegisterIds(std::vector<WU_PasteFormat>& pasteList) const {
    const DropAcceptorEntries& entries = ClipboardFormats().DropEntries();
    pasteList.insert(pasteList.end(), {entries.privateImage, entries.imagePath, entries.tiff});
}
