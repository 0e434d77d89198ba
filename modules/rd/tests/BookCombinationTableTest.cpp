// The book's function definitions as the renderer's combination table: found in any letter
// case, called by the name their own header gives.

#include "rd/BookCombinationTable.h"

#include "Book/Tables/FunctionDefinitionReader.h"

#include <gtest/gtest.h>

namespace {

TEST(BookCombinationTableTest, AFunctionIsCalledByTheNameItsHeaderGives) {
    FunctionDefinitionTable definitions;
    const std::string blend = "extern int Blend(gob a, gob b)\n{\n  return b over a;\n}\n";
    ASSERT_TRUE(definitions.Add(std::make_unique<FunctionDefinitionRecord>("Blend", blend)).IsOk());
    ASSERT_TRUE(
        definitions
            .Add(std::make_unique<FunctionDefinitionRecord>("nameless", "extern (gob a)\n{\n}\n"))
            .IsOk());
    const BookCombinationTable table(definitions);
    struct Case {
        const char* asked;
        const char* called; // nullptr: not offered
    };
    const Case cases[] = {
        {"Blend", "Blend"},   {"BLEND", "Blend"},    {"blend", "Blend"},
        {"missing", nullptr}, {"nameless", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const CombinationFunction* function = table.Lookup(c.asked);
        if (c.called == nullptr) {
            EXPECT_EQ(function, nullptr);
            continue;
        }
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->name, c.called);
        EXPECT_EQ(function->definition, blend);
    }
}

} // namespace
