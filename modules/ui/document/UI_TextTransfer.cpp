/*
 * Hands the text browser's clipboard, drag and file-choosing requests on to the shared import
 * functions and the program's data object.
 */
#include "ui/document/UI_TextTransfer.h"

#include "Text/Text.h"
#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"

std::unique_ptr<QMimeData> UI_TextTransfer::DataFor(std::unique_ptr<Text> text) {
    if (!text) {
        return nullptr;
    }
    return std::make_unique<UI_DataSource>(text.release(), true);
}

bool UI_TextTransfer::OffersText(const QMimeData& data) {
    // The leading :: reaches the free function; without it this method would call itself
    // endlessly.
    return ::OffersText(data);
}

std::unique_ptr<Text> UI_TextTransfer::TextFrom(const QMimeData& data) {
    return ImportTextFile(data, Qt::CopyAction);
}

std::optional<std::string> UI_TextFileChooser::ChooseForSave(std::string_view) {
    return std::nullopt;
}

std::optional<std::string> UI_TextFileChooser::ChooseForOpen(std::string_view) {
    return AskTextFileName();
}
