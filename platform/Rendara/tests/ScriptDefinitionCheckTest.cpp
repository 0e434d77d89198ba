// The parse-only check of one function definition taken from a file: nothing runs, and the
// result says whether the text is exactly one definition and, if not, on which of its lines.

#include "Rendara/ScriptParser.h"

#include <gtest/gtest.h>

TEST(ScriptDefinitionCheck, OneDefinitionAndNothingElse) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        int line;
    };
    const Case cases[] = {
        {"a definition", "extern int draw(gob a, gob b)\n{\n  return b over a;\n}\n", true, 0},
        {"calls of unknown functions parse", "auto f(a)\n{\n  nothing(a);\n}\n", true, 0},
        {"a broken statement", "auto f(a)\n{\n  auto x = a;\n  return a over ;\n}\n", false, 4},
        {"no closing brace", "auto f(a)\n{\n  return a;\n", false, 1},
        {"a second definition", "auto f(a)\n{\n}\nauto g(a)\n{\n}\n", false, 4},
        {"a statement", "draw(page);\n", false, 1},
        {"a directive in the body", "auto f(a)\n{\n#[page\n}\n", false, 3},
        {"empty", "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rendara::ParseResult result;
        EXPECT_EQ(rendara::CheckDefinition(c.text, result), c.ok) << result.error;
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.error.empty(), c.ok);
    }
}
