#include "Rendara/ScriptParser.h"

namespace rendara {

// Replaced by the script folder's definition when it is built in.
__attribute__((weak)) bool ParseScript(std::string_view, const ParseOptions&, ParseResult& result) {
    result.error = "script parser not built";
    result.line = 0;
    return false;
}

} // namespace rendara
