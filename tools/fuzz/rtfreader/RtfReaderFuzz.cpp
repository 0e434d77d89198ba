// Reads arbitrary bytes as an RTF document with the shipped character-set maps. The callbacks
// act like an importer's: text is collected with its mapped characters, and after an optional
// destination mark the next token is looked at and pushed back; every mapped character is a
// standard one. A reading either ends or stops
// with the reader's failure; whatever was read is then looked up the way an importer does.

#include "r2t/ControlWordTable.h"
#include "r2t/RtfInput.h"
#include "r2t/RtfReader.h"
#include "r2t/StandardCharacterNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<RtfInput> OpenMap(const std::string& name) {
    static_assert(sizeof(QM_RTF_MAP_FOLDER) > 1);
    return RtfFileInput::Open(std::string(QM_RTF_MAP_FOLDER) + "/" + name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RtfReader& reader = TheRtfReader();
    RtfMemoryInput input(std::string_view(reinterpret_cast<const char*>(data), size));
    reader.SetLibraryFileOpener(OpenMap);
    reader.SetInput(&input);
    reader.ResetReaderState();

    std::string text;
    reader.SetClassCallback(RtfClass::Text, [&text](RtfReader& r) {
        if (r.Token().minor < 0 || r.Token().minor >= kStandardCharacterCount) {
            std::abort();
        }
        text += static_cast<char>(r.Token().major);
    });
    reader.SetClassCallback(RtfClass::Control, [](RtfReader& r) {
        if (r.Token().Is(RtfClass::Control, RtfMajor::SpecialCharacter,
                         RtfSpecial::OptionalDestination)) {
            r.NextSignificantToken();
            r.UngetToken();
        }
    });
    try {
        reader.ParseRtfDocument();
    } catch (const RtfReaderFailure& failure) {
        if (failure.Severity() < 1 || failure.Severity() > 4 ||
            reader.LastErrorMessage() != failure.what()) {
            std::abort();
        }
    }
    for (const RtfFontEntry& font : reader.Fonts()) {
        if (reader.FindFontEntry(font.number) == nullptr) {
            std::abort();
        }
    }
    for (const RtfStyleEntry& style : reader.Styles()) {
        if (style.name.has_value() && style.name->size() >= kRtfBufferSize) {
            std::abort();
        }
    }
    return 0;
}
