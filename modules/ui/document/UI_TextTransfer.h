#pragma once

#include "WindowsUtility/WU_ObjectFile.h"
#include "pg/TextTransfer.h"

// The text browser's editor exchanges text in the program's own forms: a copy, cut or drag
// offers the program's data object for the styled text (its private text, RTF and plain text),
// and a paste or drop takes the richest form the data offers, or the text or RTF file dropped.
class UI_TextTransfer : public TextTransfer {
public:
    std::unique_ptr<QMimeData> DataFor(std::unique_ptr<Text> text) override;
    bool OffersText(const QMimeData& data) override;
    std::unique_ptr<Text> TextFrom(const QMimeData& data) override;
};

// The text browser's Import File... asks through the program's dialog for text files, which
// offers the ".txt" and ".rtf" files it reads, whatever extension the caller names.
class UI_TextFileChooser : public WU_FileChooser {
public:
    std::optional<std::string> ChooseForSave(std::string_view extension) override;
    std::optional<std::string> ChooseForOpen(std::string_view extension) override;
};
