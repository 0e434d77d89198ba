#pragma once

#include "ui/document/UI_DropAcceptor.h"

// The image side of taking content: what image data and image files are taken, and the paste
// formats offered for them. The image frame box adds what it does with an image it is given.
class UI_ImageDropAcceptor : public virtual UI_DropAcceptor {
public:
    // The private image, an image description, TIFF data, or a first dropped file of a
    // supported image kind.
    bool CanAccept(const QMimeData& data) const override;
    bool CanImportFile(const std::string& path) const override;
    // The private image, the image path and TIFF.
    void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const override;
};
