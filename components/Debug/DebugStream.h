#pragma once

#include "Debug/IndentStream.h"

#include <functional>
#include <string_view>

// The indenting stream whose pieces go to the debug output.
class DebugStream : public IndentStream {
public:
    DebugStream();
};

// The process-wide debug stream that diagnostics are written to, made on first use.
DebugStream& GetDebugStream();
// Deletes the debug stream (the next use makes a new one), forgets the QM_DEBUG answer and puts
// the default debug output back.
void ResetDebugStreamForTesting();

// Where the debug stream's pieces go. By default to standard error when the environment
// variable QM_DEBUG is set and not empty (read once), else nowhere. Tests install their own
// output to capture the pieces; an empty function puts the default back.
using DebugOutput = std::function<void(std::string_view piece)>;
void SetDebugOutput(DebugOutput output);
void WriteDebugOutput(std::string_view piece);
