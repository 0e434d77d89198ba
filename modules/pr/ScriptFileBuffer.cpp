/*
 * Gathers stream output in a string and writes it to the descriptor in large chunks. No put area
 * is set, so characters arrive through overflow or xsputn, which append and flush once 64 KiB are
 * pending; sync and Close flush the rest. The failed flag is never reset, so one failure stops all
 * later output.
 */
#include "pr/ScriptFileBuffer.h"

#include <cerrno>
#include <unistd.h>

ScriptFileBuffer::ScriptFileBuffer(int fd) : fd_(fd), failed_(fd < 0) {}

ScriptFileBuffer::~ScriptFileBuffer() {
    Close();
}

bool ScriptFileBuffer::Close() {
    // A repeated call, such as the destructor's after an explicit Close, only reports the earlier
    // result.
    if (fd_ < 0) {
        return !failed_;
    }
    Flush();
    if (::close(fd_) != 0) {
        failed_ = true;
    }
    fd_ = -1;
    return !failed_;
}

void ScriptFileBuffer::Append(char ch) {
    if (ch == '\n') {
        pending_ += '\r';
    }
    pending_ += ch;
}

std::streambuf::int_type ScriptFileBuffer::overflow(int_type ch) {
    if (failed_ || fd_ < 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        Append(traits_type::to_char_type(ch));
    }
    if (pending_.size() >= kFlushAt && !Flush()) {
        return traits_type::eof();
    }
    return traits_type::not_eof(ch);
}

std::streamsize ScriptFileBuffer::xsputn(const char* text, std::streamsize count) {
    if (failed_ || fd_ < 0) {
        return 0;
    }
    for (std::streamsize i = 0; i < count; ++i) {
        Append(text[i]);
    }
    if (pending_.size() >= kFlushAt && !Flush()) {
        return 0;
    }
    return count;
}

int ScriptFileBuffer::sync() {
    return Flush() ? 0 : -1;
}

bool ScriptFileBuffer::Flush() {
    std::size_t done = 0;
    while (!failed_ && fd_ >= 0 && done < pending_.size()) {
        // write may take only part of the data, so the loop resumes at the first unwritten byte;
        // an interrupted call is retried.
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            failed_ = true;
        }
    }
    // Dropped after a failure too, so the text is not kept for another attempt.
    pending_.clear();
    return !failed_;
}
