#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// Strings of the engine's script language. Inside double quotes a backslash takes the next
// character literally, so a writer puts a backslash before every backslash and double quote.
// A string must stay on its line and may not hold a zero byte; there is no escape for a line
// end, so texts holding control characters are not written at all: a file name can then never
// end a string early or start a statement of its own.

// True when the text can be carried by a script string: no byte below 0x20 and no DEL.
bool IsScriptStringText(std::string_view text);

// The text escaped for the inside of a script string (without the quotes), or nothing when
// IsScriptStringText() refuses it.
std::optional<std::string> EscapeScriptString(std::string_view text);

// Writes the text as a quoted script string and answers true; for a text that cannot be carried
// writes nothing and answers false.
[[nodiscard]] bool WriteScriptString(std::ostream& out, std::string_view text);

// Names and titles that must always be written (device, page and font names, document titles):
// every control character (below 0x20, and DEL) becomes a blank, so the text stays on its line.
std::string ScriptLineText(std::string_view text);

// A name or title escaped for the inside of a script string after ScriptLineText.
std::string EscapeScriptName(std::string_view text);

// The text of a /* */ comment: control characters become blanks and a blank goes between every
// '*' and a '/' that follows it, so the comment cannot end early.
std::string ScriptCommentText(std::string_view text);

// Reads a quoted string as the script does: `text` starts just after the opening quote. Answers
// the unescaped contents and sets `end` to the offset just after the closing quote, or nothing
// when the string is not closed.
std::optional<std::string> ReadScriptString(std::string_view text, std::size_t& end);
