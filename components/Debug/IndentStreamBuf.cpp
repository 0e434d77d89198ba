/*
 * Gathers written characters in a fixed buffer and, at each sync or when the buffer is full,
 * passes them on in pieces cut after every newline. sync checks the filter and finds the cuts,
 * while Emit adds the spaces and feeds the attached stream and the sink. atLineStart_ carries the
 * position within a line from one sync to the next, so a line written in several operations is
 * indented once.
 */
#include "Debug/IndentStreamBuf.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The count must lie in 0 to kMaxIndent, which Emit's clamp ensures. The view points into a static
// string, so it outlives the call.
std::string_view Spaces(int32_t count) {
    static const std::string spaces(IndentStreamBuf::kMaxIndent, ' ');
    return std::string_view(spaces).substr(0, static_cast<size_t>(count));
}

} // namespace

IndentStreamBuf::IndentStreamBuf() : buffer_(BUFSIZ) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

IndentStreamBuf::~IndentStreamBuf() {
    sync();
    if (stream_)
        stream_->flush();
}

void IndentStreamBuf::ChangeIndent(int64_t delta) {
    // A delta beyond 2^32 cannot change the saturated result; bounding it keeps the sum in range.
    const int64_t bounded = std::clamp<int64_t>(delta, -(int64_t{1} << 32), int64_t{1} << 32);
    indent_ = static_cast<int32_t>(std::clamp<int64_t>(indent_ + bounded, INT32_MIN, INT32_MAX));
}

bool IndentStreamBuf::Passes() const {
    return filter_.limit >= filter_.level && (filter_.category & filter_.categoryMask) != 0;
}

int IndentStreamBuf::sync() {
    const std::string_view text(pbase(), static_cast<size_t>(pptr() - pbase()));
    if (!text.empty() && Passes()) {
        size_t cut = 0;
        for (size_t newline = text.find('\n'); newline != std::string_view::npos;
             newline = text.find('\n', cut)) {
            Emit(text.substr(cut, newline + 1 - cut));
            atLineStart_ = true;
            cut = newline + 1;
        }
        const std::string_view rest = text.substr(cut);
        Emit(rest);
        // "a\nb" leaves the flag false, so a following "c" gets no spaces; after "a\n" the rest is
        // empty and the next piece starts a line.
        atLineStart_ = rest.empty();
    }
    // Blocked text is dropped, not kept for later.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return 0;
}

IndentStreamBuf::int_type IndentStreamBuf::overflow(int_type c) {
    // sync empties the buffer even when the filter blocks the text, so there is room to store c
    // below.
    sync();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return traits_type::to_int_type(traits_type::to_char_type(c));
}

// Output only: there is never anything to read.
IndentStreamBuf::int_type IndentStreamBuf::underflow() {
    return traits_type::eof();
}

void IndentStreamBuf::Emit(std::string_view piece) {
    if (piece.empty())
        return;
    // Clamping only here keeps the stored value exact: 140 prints 128 spaces, and lowering it by
    // 20 then prints 120.
    const int32_t indent = std::clamp<int32_t>(indent_, 0, kMaxIndent);
    const std::string_view spaces = atLineStart_ ? Spaces(indent) : std::string_view();
    if (streamEnabled_ && stream_) {
        stream_->write(spaces.data(), static_cast<std::streamsize>(spaces.size()));
        stream_->write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    if (sink_) {
        if (!spaces.empty())
            sink_(spaces);
        sink_(piece);
    }
    atLineStart_ = false;
}
