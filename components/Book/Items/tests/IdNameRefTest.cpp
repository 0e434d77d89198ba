// Id-and-name references: set by their name alone, and stored as id then name.

#include "Book/Items/IdNameRef.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

// Checks that an empty name leaves a reference unset whatever its id, even after an earlier name
// was cleared, and that a stored reference compares equal once read back.
TEST(IdNameRefTest, SetOnlyByName) {
    EXPECT_FALSE(IdNameRef(7, "").IsSet());
    EXPECT_TRUE(IdNameRef(0, "a").IsSet());
    IdNameRef ref;
    ref.SetName("Frame");
    ref.SetName("");
    EXPECT_FALSE(ref.IsSet());
}

TEST(IdNameRefTest, StoredAsIdThenNameAndReadBack) {
    IdNameRef ref(-40000, "Kopf \xC3\xBC");
    const std::string bytes = StoredBytes(ref);
    // The length counts bytes, not characters: five for "Kopf " and two for the UTF-8 umlaut make
    // 7.
    EXPECT_EQ(bytes, RecordBytes()
                         .Version(0, 0)
                         .Put(int32_t{-40000})
                         .Put(uint32_t{7})
                         .Raw("Kopf \xC3\xBC")
                         .Data());
    IdNameRef back;
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(back, ref);
}
