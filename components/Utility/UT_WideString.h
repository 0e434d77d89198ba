#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// An owning UTF-16 string, always ending with a 0 character.
class UT_WideString {
public:
    UT_WideString() = default;
    explicit UT_WideString(char16_t ch) : text_(1, ch) {}
    UT_WideString(const char16_t* text) : text_(text != nullptr ? text : u"") {}
    UT_WideString(std::u16string_view text) : text_(text) {}
    // The first `length` characters of `text` (which must hold that many).
    UT_WideString(const char16_t* text, size_t length) : text_(text, length) {}

    void Append(std::u16string_view text) { text_.append(text); }
    void AppendChar(char16_t ch) { text_.push_back(ch); }
    const char16_t* c_str() const { return text_.c_str(); }
    size_t Length() const { return text_.size(); }
    std::u16string_view View() const { return text_; }

    // Upper-cases in place, the same in every locale. Covers the letters of the Latin-1,
    // Latin Extended-A, Greek and Cyrillic blocks; others stay as they are.
    void ToUpper();

    friend bool operator==(const UT_WideString&, const UT_WideString&) = default;

private:
    std::u16string text_;
};
