// Reads arbitrary bytes the way pasted and dropped content is read: as an image description
// from another process, as RTF from the clipboard, and as plain text, then labels the text. An
// image is made only from exactly one good record naming a file; RTF read in memory keeps only
// 7-bit characters as its source; plain text ends at the first zero byte; a label is at most
// twenty characters between quotes.

#include "ui/document/UI_ContentReaders.h"

#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageHandlers.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "Utility/UT_Utf8.h"
#include "r2t/RtfLibraryFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void CheckLabel(const Text& text) {
    const std::string label = TextLabel(&text);
    const std::u16string chars = UT_Utf16FromUtf8(label);
    if (chars.size() < 2 || chars.size() > 22 || chars.front() != u'\'' || chars.back() != u'\'') {
        std::abort();
    }
    if (std::any_of(chars.begin(), chars.end(), [](char16_t c) { return c < 0x20; })) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        RegisterStyleKinds();
        RegisterImageHandlerKinds();
        SetReaderLibraryFolder(QM_RTF_MAP_FOLDER);
        return true;
    }();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ImageDescription read;
    const auto image = WU_RecordFromBytes(std::span(data, size), ImageDescriptionReader(read))
                           ? ImageFromDescription(read)
                           : nullptr;
    if (image) {
        ImageDescription record;
        if (size != ImageDescription::kSize ||
            !record.FromBytes(std::as_bytes(std::span(data, size))).IsOk() || record.path.empty() ||
            record.path.find('\0') != std::string::npos) {
            std::abort();
        }
    }

    std::string error;
    if (const auto text = TextFromRtfBytes(bytes, error)) {
        if (std::any_of(text->Source().begin(), text->Source().end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte < 1 || byte > 127;
            })) {
            std::abort();
        }
        CheckLabel(*text);
    }

    const auto plain = TextFromPlainBytes(bytes);
    if (plain == nullptr || plain->Length() > bytes.substr(0, bytes.find('\0')).size()) {
        std::abort();
    }
    CheckLabel(*plain);
    return 0;
}
