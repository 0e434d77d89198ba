#pragma once

#include "r2t/RtfLibraryFiles.h"
#include "r2t/RtfReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Helpers of the reader tests: the map folder of the source tree, a reader over bytes in
// memory, and the outcome of a whole read.

inline std::string SourceFolder(const std::string& inner) {
    const char* top = std::getenv("QM_SOURCE_DIR");
    return std::string(top != nullptr ? top : ".") + "/" + inner;
}

inline std::string MapFolder() {
    return SourceFolder("modules/r2t/maps");
}

// Names as the reader keeps them, from ASCII text.
inline std::u16string Chars(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// A token as the tests write it.
struct TokenView {
    int32_t tokenClass;
    int32_t major;
    int32_t minor;
    int32_t param;
    std::string text;

    friend bool operator==(const TokenView&, const TokenView&) = default;
};

inline TokenView View(const RtfToken& token) {
    return {token.tokenClass, token.major, token.minor, token.param, std::string(token.Text())};
}

inline std::ostream& operator<<(std::ostream& out, const TokenView& t) {
    return out << "{" << t.tokenClass << ", " << t.major << ", " << t.minor << ", " << t.param
               << ", \"" << t.text << "\"}";
}

// A fresh reader over `bytes`, reset, with the shipped maps and the messages collected.
class ReaderHarness {
public:
    explicit ReaderHarness(std::string_view bytes, std::string folder = MapFolder())
        : input_(bytes), folder_(std::move(folder)) {
        reader.SetLibraryFileOpener([this](const std::string& name) -> std::unique_ptr<RtfInput> {
            opened.push_back(name);
            if (auto it = files.find(name); it != files.end()) {
                return std::make_unique<RtfMemoryInput>(it->second);
            }
            if (folder_.empty()) {
                return nullptr;
            }
            return RtfFileInput::Open(folder_ + "/" + name);
        });
        reader.SetWarningHook([this](const std::string& message) { warnings.push_back(message); });
        reader.SetErrorHook([this](const std::string& message) { errors.push_back(message); });
        reader.SetInput(&input_);
        reader.ResetReaderState();
    }

    // Parses the whole input; the error message, or empty when it read to the end.
    std::string Parse() {
        try {
            reader.ParseRtfDocument();
        } catch (const RtfReaderFailure& failure) {
            EXPECT_EQ(errors.size(), 1u);
            EXPECT_EQ(failure.what(), reader.LastErrorMessage());
            return failure.what();
        }
        return {};
    }

    // The bytes of the text tokens routed from now on, gathered in the returned string.
    const std::string& CollectText() {
        reader.SetClassCallback(
            RtfClass::Text, [this](RtfReader& r) { text_ += static_cast<char>(r.Token().major); });
        return text_;
    }

    // The significant tokens up to the end of the input.
    std::vector<TokenView> Tokens() {
        std::vector<TokenView> tokens;
        while (reader.NextSignificantToken() != RtfClass::EndOfInput) {
            tokens.push_back(View(reader.Token()));
        }
        return tokens;
    }

    RtfReader reader;
    // Library files served from memory before the folder is searched.
    std::map<std::string, std::string> files;
    // The names the reader asked to open, in order.
    std::vector<std::string> opened;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

private:
    RtfMemoryInput input_;
    std::string folder_;
    std::string text_;
};

// The first line of a message (without its line feed).
inline std::string FirstLine(const std::string& message) {
    return message.substr(0, message.find('\n'));
}
