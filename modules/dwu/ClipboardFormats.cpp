/*
 * Builds the program's table of clipboard format numbers and keeps the one copy the whole process
 * reads. Register asks the registrar for a number for each travel name, then makes the drop
 * entries from those numbers. RegisterClipboardFormats stores the result in the process's table,
 * and ClipboardFormats hands out that same table read-only.
 */
#include "dwu/ClipboardFormats.h"

#include <algorithm>

namespace {

// Numbered strings describing each accepted format in the paste and drop dialogs.
constexpr uint32_t kTextDescription = 15020;
constexpr uint32_t kPrivateImageDescription = 15021;
constexpr uint32_t kImagePathDescription = 15022;
constexpr uint32_t kTiffDescription = 15023;
constexpr uint32_t kPageItemBoxDescription = 15024;

// Data is exchanged in global memory, the one medium every acceptor takes.
constexpr uint32_t kGlobalMemoryMedium = 1;

WU_PasteFormat DropEntry(uint32_t format, uint32_t description) {
    return WU_PasteFormat(format, kGlobalMemoryMedium, description, 0, 0);
}

ClipboardFormatTable& ProcessTable() {
    static ClipboardFormatTable table;
    return table;
}

} // namespace

const std::array<ClipboardFormatName, kClipboardFormatCount - 1>& RegisteredFormatNames() {
    // The order must match ClipboardFormat from its second value on, since names[i] fills entry i
    // + 1: "image/tiff" is names[2] and so fills entry 3, ClipboardFormat::Tiff.
    static constexpr std::array<ClipboardFormatName, kClipboardFormatCount - 1> names{{
        {"FileName", "filename"},
        {"Rich Text Format", "text/rtf"},
        {"TIFF", "image/tiff"},
        {"Image Path", "image-path"},
        {"Image Description", "image-description"},
        {"QM Private Text", "private-text"},
        {"QM Private Image", "private-image"},
        {"QM Private Page", "private-page"},
        {"QM Private Page Bundle", "private-page-bundle"},
        {"QM Private Page Item Box", "private-page-item-box"},
        {"QM Private ColourIndex", "private-colourindex"},
        {"QM Private COLORREF", "private-colorref"},
    }};
    return names;
}

ClipboardFormatTable ClipboardFormatTable::Register(const ClipboardFormatRegistrar& registrar) {
    ClipboardFormatTable table;
    table.ids_[0] = kCF_TEXT;
    const auto& names = RegisteredFormatNames();
    for (size_t i = 0; i < names.size(); ++i) {
        table.ids_[i + 1] = registrar(names[i].travelName);
    }
    // Has to follow the loop, because the entries copy the numbers. A refused format's drop entry
    // is made with format 0.
    table.drop_ = {
        DropEntry(table[ClipboardFormat::Text], kTextDescription),
        DropEntry(table[ClipboardFormat::PrivateImage], kPrivateImageDescription),
        DropEntry(table[ClipboardFormat::ImagePath], kImagePathDescription),
        DropEntry(table[ClipboardFormat::Tiff], kTiffDescription),
        DropEntry(table[ClipboardFormat::PrivatePageItemBox], kPageItemBoxDescription),
    };
    return table;
}

// Also false for a table that was never registered, whose entries are all 0.
bool ClipboardFormatTable::Complete() const {
    return std::none_of(ids_.begin(), ids_.end(), [](uint32_t id) { return id == 0; });
}

const ClipboardFormatTable& ClipboardFormats() {
    return ProcessTable();
}

bool RegisterClipboardFormats(const ClipboardFormatRegistrar& registrar) {
    // The table is overwritten in place even when a name was refused, so references obtained
    // earlier from ClipboardFormats see the new numbers.
    ProcessTable() = ClipboardFormatTable::Register(registrar);
    return ProcessTable().Complete();
}
