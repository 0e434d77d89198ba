#pragma once

// A script error: the line it was found on and what is wrong. Thrown inside the lexer, parser
// and interpreter and caught once at the entry point, which turns it into the engine's error
// text ("line 12: ...").

#include <stdexcept>
#include <string>

namespace rendara::script {

class ScriptFailure : public std::runtime_error {
public:
    ScriptFailure(int line, const std::string& message)
        : std::runtime_error(message), line_(line) {}

    int Line() const { return line_; }
    // The text handed to the caller: the line first, so every report says where.
    std::string Text() const { return "line " + std::to_string(line_) + ": " + what(); }

private:
    int line_;
};

} // namespace rendara::script
