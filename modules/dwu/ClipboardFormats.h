#pragma once

#include "WindowsUtility/WU_PasteFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// The clipboard formats every copy, paste, drag and drop of the program uses, and the table of
// their registered numbers that the parts offering or accepting data read. Registration itself
// belongs to the user-interface layer (it knows the data objects), so it is passed in as a
// function from a format's travel name to its number, 0 when it refuses the name.

// The standard text format, kept at its usual small number.
inline constexpr uint32_t kCF_TEXT = 1;

// Where each format's number stands in the table. The order is the registration order and is
// read by number elsewhere, so it never changes.
enum class ClipboardFormat : size_t {
    Text,
    FileName,
    RichText,
    Tiff,
    ImagePath,
    ImageDescription,
    PrivateText,
    PrivateImage,
    PrivatePage,
    PrivatePageBundle,
    PrivatePageItemBox,
    PrivateColourIndex,
    PrivateColourRef,
};
inline constexpr size_t kClipboardFormatCount = 13;

// A registered format's name as users and other programs of the same family know it, and the
// name it travels under between Linux programs (a standard type where there is one).
struct ClipboardFormatName {
    std::string_view name;
    std::string_view travelName;
};
// The twelve registered formats in registration order (table entries 1 to 12; entry 0 is the
// standard text format, which is not registered).
const std::array<ClipboardFormatName, kClipboardFormatCount - 1>& RegisteredFormatNames();

using ClipboardFormatRegistrar = std::function<uint32_t(std::string_view travelName)>;

// What the drop acceptors accept: the text acceptor the text entry; the image acceptor the
// private image, image path and TIFF entries; the page view the page item box entry. Each names
// its format by number, medium 1 and the numbered string that describes it.
struct DropAcceptorEntries {
    WU_PasteFormat text;
    WU_PasteFormat privateImage;
    WU_PasteFormat imagePath;
    WU_PasteFormat tiff;
    WU_PasteFormat pageItemBox;
};

class ClipboardFormatTable {
public:
    // Entry 0 is the text format as it is; entries 1 to 12 the numbers the registrar gives, in
    // order; then the drop-acceptor entries from them. Complete() tells whether every name got
    // a number.
    static ClipboardFormatTable Register(const ClipboardFormatRegistrar& registrar);

    uint32_t operator[](ClipboardFormat format) const { return ids_[static_cast<size_t>(format)]; }
    const std::array<uint32_t, kClipboardFormatCount>& Ids() const { return ids_; }
    const DropAcceptorEntries& DropEntries() const { return drop_; }
    bool Complete() const;

private:
    std::array<uint32_t, kClipboardFormatCount> ids_{};
    DropAcceptorEntries drop_;
};

// The process's table, all zero until RegisterClipboardFormats runs once at start-up.
const ClipboardFormatTable& ClipboardFormats();
// Fills the process's table; false when a name was refused (its entry stays 0).
[[nodiscard]] bool RegisterClipboardFormats(const ClipboardFormatRegistrar& registrar);
