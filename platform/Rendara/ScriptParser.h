#pragma once

// The seam between the engine's calls and its script language. RD_parse_file and RD_parse read
// the whole script (bounded in size) and hand the text to ParseScript, which executes it
// statement by statement through the RD_ calls of Rendara.h; clip-art bodies go the same way as
// fragments. Script/ScriptEntry.cpp defines ParseScript.

#include "Rendara/Rendara.h"

#include <string>
#include <string_view>

namespace rendara {

enum class ScriptMode {
    // A whole script: device, document and page blocks; each page is rendered (RD_render) when
    // it closes and the document is finished (RD_end_document) when it closes.
    Document,
    // Statements only (the body of a clip-art document or of an engine document's page): run in
    // the current graphic state; the result is the object left in `page`.
    Fragment,
};

struct ParseOptions {
    ScriptMode mode = ScriptMode::Document;
    // For messages, and the folder that relative image and definition paths are taken from
    // (empty: the text came from memory, relative paths are refused).
    std::string sourceName;
    // Bounds on what one script may ask for; the parser reports an error past them.
    int maxNestingDepth = 64;
    int maxCallDepth = 64;
};

struct ParseResult {
    // Fragment mode: the resulting page object (null when the fragment drew nothing).
    RD_gob page = nullptr;
    // On failure: the reason, and the line (from 1) it was found on; 0 when no line applies.
    std::string error;
    int line = 0;
};

// Executes a script; answers false with result.error set on the first error.
bool ParseScript(std::string_view text, const ParseOptions& options, ParseResult& result);

// Reads the text as one function definition, the way a script holding it would, and runs
// nothing: true when the text is exactly one definition that parses. Otherwise result.error
// says why and result.line is the line of the text (from 1) where it was found. Programs check
// definitions they take from files with it, so that a broken one is refused where it enters and
// never breaks a later page render.
bool CheckDefinition(std::string_view text, ParseResult& result);

} // namespace rendara
