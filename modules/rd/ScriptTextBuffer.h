#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

// A growing in-memory script: the stream buffer a script writer writes a screen page into,
// read by the engine in place.
class ScriptTextBuffer : public std::streambuf {
public:
    static constexpr std::size_t kInitialBytes = 200000;

    ScriptTextBuffer() { text_.reserve(kInitialBytes); }
    std::string_view Text() const { return text_; }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            text_.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string text_;
};
