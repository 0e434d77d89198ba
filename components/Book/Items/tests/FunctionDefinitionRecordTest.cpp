// Function definitions: names folded to lower case wherever they come from; the text stored as
// a counted string.

#include "Book/Items/FunctionDefinitionRecord.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

TEST(FunctionDefinitionRecordTest, NamesAreLowerCased) {
    struct Case {
        const char* given;
        const char* folded;
    };
    const Case cases[] = {
        {"PageCount", "pagecount"},
        {"ALL_CAPS9", "all_caps9"},
        {"already", "already"},
        // Bytes of UTF-8 sequences are not letters and stay as they are.
        {"\xC3\x9C"
         "Ber",
         "\xC3\x9C"
         "ber"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(FunctionDefinitionRecord(c.given, "x").GetName(), c.folded);
        EXPECT_EQ(FoldFunctionName(c.given), c.folded);
    }
}

TEST(FunctionDefinitionRecordTest, StoredFormAndReadBack) {
    FunctionDefinitionRecord record("Total", "sum(a; b)\nend");
    const std::string bytes = StoredBytes(record);
    EXPECT_EQ(bytes, RecordBytes()
                         .Version(0, 0)
                         .Put(uint32_t{5})
                         .Raw("total")
                         .Put(int32_t{13})
                         .Put(uint32_t{13})
                         .Raw("sum(a; b)\nend")
                         .Data());
    FunctionDefinitionRecord back;
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(back.GetName(), "total");
    EXPECT_EQ(back.GetText(), "sum(a; b)\nend");

    // A name stored by another writer in capitals still matches lookups once read.
    const std::string capitals = RecordBytes()
                                     .Version(0, 0)
                                     .Put(uint32_t{3})
                                     .Raw("MAX")
                                     .Put(int32_t{0})
                                     .Put(uint32_t{0})
                                     .Data();
    ASSERT_TRUE(ReadStoredBytes(capitals, back).IsOk());
    EXPECT_EQ(back.GetName(), "max");
    EXPECT_EQ(back.GetText(), "");
}
