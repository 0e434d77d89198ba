#pragma once

// Diagnostics: indenting streams and the process-wide debug stream.
#include "Debug/DebugStream.h"
#include "Debug/IndentStream.h"
#include "Debug/IndentStreamBuf.h"
