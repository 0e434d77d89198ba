/*
 * Builds images and texts from raw bytes and makes the one-line labels that stand for texts. RTF
 * is layered: TextFromRtfBytes parses through TextFromRtf and then attaches a source, while plain
 * bytes go straight to the text file decoder. TextLabel cuts a text to length and leaves it to
 * TextExcerpt to replace what ShowsInLabel turns down.
 */
#include "ui/document/UI_ContentReaders.h"

#include "Font/CharClass.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Text/Text.h"
#include "Utility/UT_TextFileDecoding.h"
#include "Utility/UT_Utf8.h"
#include "tr/ImportRtfText.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr size_t kLabelCharacters = 20;

bool ShowsInLabel(char32_t code) {
    // The printable ASCII range holds symbols ('$', '+') that are no punctuation for Unicode.
    return (code > 0x20 && code < 0x7F) || code == U' ' || CharClass::IsLetterOrDigit(code) ||
           CharClass::IsPunctuation(code);
}

} // namespace

WU_RecordValidator ImageDescriptionReader(ImageDescription& into) {
    // The validator keeps a reference to `into`, so the description must outlive it.
    return [&into](const WU_Record& stamped) {
        return into.FromBytes(std::as_bytes(std::span(stamped))).IsOk();
    };
}

std::unique_ptr<Image> ImageFromDescription(const ImageDescription& record) {
    return record.path.empty() ? nullptr : std::make_unique<Image>(record);
}

std::unique_ptr<Text> TextFromRtf(std::string_view rtf, std::string& error) {
    std::istringstream in{std::string(rtf)};
    std::unique_ptr<Text> text;
    if (!ImportRtfText(in, text, error).IsOk()) {
        return nullptr;
    }
    return text;
}

std::unique_ptr<Text> TextFromRtfBytes(std::string_view rtf, std::string& error) {
    std::unique_ptr<Text> text = TextFromRtf(rtf, error);
    if (!text) {
        return nullptr;
    }
    std::string source;
    // The parser above has seen all the bytes; only the kept source is thinned. Zero and 128 to
    // 255 drop out, so the bytes 63 E9 64 leave "cd".
    std::copy_if(rtf.begin(), rtf.end(), std::back_inserter(source), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 1 && byte <= 127;
    });
    text->SetSource(std::move(source));
    return text;
}

std::unique_ptr<Text> TextFromPlainBytes(std::string_view bytes) {
    // Without a zero byte find gives npos, which substr clamps to the whole view.
    return std::make_unique<Text>(UT_DecodeTextFile(bytes.substr(0, bytes.find('\0'))));
}

std::string TextExcerpt(std::u16string_view chars) {
    std::u16string shown;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char16_t unit = chars[i];
        if (CharClass::IsLeadingSurrogate(unit) && i + 1 < chars.size() &&
            CharClass::IsTrailingSurrogate(chars[i + 1])) {
            // A pair is judged as one code point, so a rejected pair gives one '.' and not two.
            const char32_t code = CharClass::FromSurrogates(unit, chars[i + 1]);
            shown += ShowsInLabel(code) ? chars.substr(i, 2) : u".";
            ++i;
            continue;
        }
        const bool lone =
            CharClass::IsLeadingSurrogate(unit) || CharClass::IsTrailingSurrogate(unit);
        shown += !lone && ShowsInLabel(unit) ? unit : u'.';
    }
    return UT_Utf8FromUtf16(shown);
}

std::string TextLabel(const Text* text) {
    if (text == nullptr) {
        return {};
    }
    // The limit counts UTF-16 units: a pair split after unit 20 leaves a lone surrogate, shown as
    // '.'.
    const std::u16string chars = text->ToString().substr(0, kLabelCharacters);
    return "'" + TextExcerpt(chars) + "'";
}
