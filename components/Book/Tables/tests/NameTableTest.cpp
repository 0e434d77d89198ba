// The book's table of function definitions: names looked up without regard to case, one entry
// per name, and a stored order that the names' hashes decide.

#include "Book/Tables/FunctionDefinitionReader.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The default text serves tests in which only the names matter.
std::unique_ptr<FunctionDefinitionRecord> Record(const char* name, const char* text = "x") {
    return std::make_unique<FunctionDefinitionRecord>(name, text);
}

// Takes each name from the record, not from the table's key, in bucket order.
std::vector<std::string> Names(const FunctionDefinitionTable& table) {
    std::vector<std::string> names;
    for (const auto& [name, record] : table) {
        names.push_back(record->GetName());
    }
    return names;
}

} // namespace

TEST(NameTableTest, FindsRecordsWhateverTheCaseAndKeepsOnePerName) {
    FunctionDefinitionTable table;
    ASSERT_TRUE(table.Add(Record("Blend", "first")).IsOk());
    // The second spelling folds to the same name, so it takes the first record's place and the
    // count stays 1.
    ASSERT_TRUE(table.Add(Record("BLEND", "second")).IsOk());
    EXPECT_EQ(table.GetCount(), 1u);
    for (const char* asked : {"blend", "Blend", "bLeNd"}) {
        SCOPED_TRACE(asked);
        ASSERT_NE(table.Find(asked), nullptr);
        EXPECT_EQ(table.Find(asked)->GetText(), "second");
    }
    EXPECT_EQ(table.Find("blends"), nullptr);

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find("blend"), nullptr);
    // Clearing a table that is already empty must be harmless.
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST(NameTableTest, BucketsFollowTheSignExtendedHash) {
    // A bucket is found by a remainder, so a count of 0 cannot be used and becomes 2.
    EXPECT_EQ(FunctionDefinitionTable(0).BucketCount(), 2u);
    const FunctionDefinitionTable table;
    EXPECT_EQ(table.BucketCount(), 20u);
    EXPECT_EQ(table.BucketOf("blend"), 10u);
    // Bytes above 127 count as negative: taken unsigned, this name would land in bucket 1.
    EXPECT_EQ(table.BucketOf("\xE9t\xE9"), 5u);
}

TEST(NameTableTest, StoredBucketByBucketAndReadBackTheSame) {
    FunctionDefinitionTable table;
    // Buckets: blend 10, u 17, shadow 6, a 17, fade 0.
    for (const char* name : {"blend", "u", "shadow", "a", "fade"}) {
        ASSERT_TRUE(table.Add(Record(name, name)).IsOk());
    }
    // The names u and a share bucket 17 and keep the order they were added in; the others follow
    // their bucket numbers 0, 6 and 10.
    EXPECT_EQ(Names(table), (std::vector<std::string>{"fade", "shadow", "blend", "u", "a"}));

    const std::string bytes = StoredBytes(table);
    RecordBytes expected;
    expected.Version(0, 0).Put(uint32_t{5});
    for (const char* name : {"fade", "shadow", "blend", "u", "a"}) {
        expected.Raw(StoredBytes(*table.Find(name)));
    }
    EXPECT_EQ(bytes, expected.Data());

    // The stored form carries no bucket count, so a table of 3 buckets can read what one of 20
    // wrote, filing each record anew by its name. Passing through it and back into 20 buckets must
    // give the first bytes again.
    FunctionDefinitionTable back(3);
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(back.GetCount(), 5u);
    ASSERT_NE(back.Find("Shadow"), nullptr);
    EXPECT_EQ(back.Find("Shadow")->GetText(), "shadow");
    FunctionDefinitionTable again;
    ASSERT_TRUE(ReadStoredBytes(StoredBytes(back), again).IsOk());
    EXPECT_EQ(StoredBytes(again), bytes);
}

TEST(NameTableTest, ARecordThatFailsToReadStopsTheReadingAndKeepsThoseBefore) {
    FunctionDefinitionTable table;
    ASSERT_TRUE(table.Add(Record("fade")).IsOk());
    ASSERT_TRUE(table.Add(Record("blend")).IsOk());
    std::string bytes = StoredBytes(table);
    // The records are stored as fade (bucket 0), then blend (bucket 10), whatever order they were
    // added in. The missing last byte therefore belongs to blend, and fade has already been read
    // whole.
    bytes.resize(bytes.size() - 1);
    FunctionDefinitionTable back;
    EXPECT_FALSE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(Names(back), std::vector<std::string>{"fade"});
}
