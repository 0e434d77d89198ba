#include "Debug/IndentStream.h"

#include <ios>

// The buffer is a member, made after the stream base; it is installed once it exists.
IndentStream::IndentStream() : std::ostream(nullptr) {
    rdbuf(&buffer_);
    setf(std::ios::unitbuf);
}

IndentStream::~IndentStream() {
    flush();
    rdbuf(nullptr);
}

namespace {

std::ostream& AddToIndent(std::ostream& stream, int64_t delta) {
    if (auto* buffer = dynamic_cast<IndentStreamBuf*>(stream.rdbuf()))
        buffer->ChangeIndent(delta);
    return stream;
}

} // namespace

std::ostream& IncreaseIndent(std::ostream& stream, int32_t count) {
    return AddToIndent(stream, count);
}

std::ostream& DecreaseIndent(std::ostream& stream, int32_t count) {
    return AddToIndent(stream, -int64_t{count});
}
