#pragma once

#include "ui/document/UI_DropAcceptor.h"

// The text side of the drop-acceptor interface, shared by every target that takes text: what
// text data and text files it takes, and the one paste-special entry of text. How a target
// takes the text (Accept, ImportFile, ImportWithDialog) is each target's own.
class UI_TextDropAcceptor : public virtual UI_DropAcceptor {
public:
    // The private text, plain text, or dropped files whose first file is a text file.
    bool CanAccept(const QMimeData& data) const override;
    // ".TXT" and ".RTF", without regard to case.
    bool CanImportFile(const std::string& path) const override;
    // Plain text.
    void RegisterIds(std::vector<WU_PasteFormat>& pasteList) const override;
};
