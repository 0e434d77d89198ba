#pragma once

#include "Debug/IndentStreamBuf.h"

#include <cstdint>
#include <ostream>

// An output text stream over its own IndentStreamBuf. It is unit-buffered: every output
// operation ends with a flush, so each piece reaches the sink as soon as it is written.
class IndentStream : public std::ostream {
public:
    IndentStream();
    IndentStream(const IndentStream&) = delete;
    IndentStream& operator=(const IndentStream&) = delete;
    ~IndentStream() override;

    IndentStreamBuf& Buffer() { return buffer_; }

private:
    IndentStreamBuf buffer_;
};

// Change the indent of an indenting stream (any stream whose buffer is an IndentStreamBuf) from
// its next line start on; a line already begun keeps its indentation. The stored value is not
// clamped. Other streams are returned unchanged.
std::ostream& IncreaseIndent(std::ostream& stream, int32_t count);
std::ostream& DecreaseIndent(std::ostream& stream, int32_t count);
