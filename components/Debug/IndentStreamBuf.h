#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

// A stream buffer that cuts the text written to it into lines and hands each piece, with the
// current indentation at every line start, to an attached output stream and to a line sink.
// Text is handed on at each sync; an indenting stream syncs after every output operation.
class IndentStreamBuf : public std::streambuf {
public:
    // Receives each piece: the spaces of a line start, then the text. A piece ends at a newline
    // (kept) or where the written text ended.
    using LineSink = std::function<void(std::string_view piece)>;

    // Text passes when limit >= level and category & categoryMask is not 0.
    struct Filter {
        int32_t limit = INT32_MAX;
        int32_t level = 0;
        uint32_t categoryMask = 255;
        uint32_t category = 16;
    };

    // The stored indent may go beyond these bounds; lines are indented by the value clamped.
    static constexpr int32_t kMaxIndent = 128;

    IndentStreamBuf();
    IndentStreamBuf(const IndentStreamBuf&) = delete;
    IndentStreamBuf& operator=(const IndentStreamBuf&) = delete;
    // Hands on what is still buffered, then flushes and deletes the attached stream.
    ~IndentStreamBuf() override;

    void SetLineSink(LineSink sink) { sink_ = std::move(sink); }
    void AttachStream(std::unique_ptr<std::ostream> stream) { stream_ = std::move(stream); }
    void EnableStreamOutput(bool enable) { streamEnabled_ = enable; }
    std::ostream* GetAttachedStream() const { return stream_.get(); }

    void SetFilter(const Filter& filter) { filter_ = filter; }
    const Filter& GetFilter() const { return filter_; }

    int32_t GetIndent() const { return indent_; }
    // Adds to the stored indent, saturating at the ends of the 32-bit range.
    void ChangeIndent(int64_t delta);

protected:
    int sync() override;
    int_type overflow(int_type c) override;
    int_type underflow() override;

private:
    bool Passes() const;
    void Emit(std::string_view piece);

    std::vector<char> buffer_;
    int32_t indent_ = 0;
    std::unique_ptr<std::ostream> stream_;
    bool streamEnabled_ = false;
    bool atLineStart_ = true;
    LineSink sink_;
    Filter filter_;
};
