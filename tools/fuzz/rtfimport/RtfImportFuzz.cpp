// Imports arbitrary bytes as an RTF document. A failed import gives no text and a translator
// message; a text imported is written as RTF again and read back, which must give the same
// characters (less the control characters the writer leaves out).

#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "r2t/RtfLibraryFiles.h"
#include "tr/ImportRtfText.h"
#include "tr/TR_RtfExporter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::u16string WithoutControls(const std::u16string& text) {
    std::u16string out;
    for (const char16_t c : text) {
        if ((c >= 0x20 && c != 0x7F) || c == u'\t' || c == u'\n') {
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        RegisterStyleKinds();
        SetReaderLibraryFolder(QM_RTF_MAP_FOLDER);
        return true;
    }();
    (void)ready;

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<Text> text;
    std::string message;
    const UT_TypedError status = ImportRtfText(in, text, message);
    if (!status.IsOk()) {
        if (text != nullptr || !message.starts_with("RTF Translator: ")) {
            std::abort();
        }
        return 0;
    }
    if (text == nullptr || !message.empty()) {
        std::abort();
    }

    std::ostringstream out;
    if (!TR_RtfWriter().Write(*text, out).IsOk()) {
        std::abort();
    }
    std::istringstream again(out.str());
    std::unique_ptr<Text> reread;
    if (!ImportRtfText(again, reread, message).IsOk() ||
        reread->ToString() != WithoutControls(text->ToString())) {
        std::abort();
    }
    return 0;
}
