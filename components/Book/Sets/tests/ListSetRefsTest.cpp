// The list of set references: positions, growth, shared sets, removal, copies, its record and
// damaged records.

#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "SetsTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using setstest::NewSet;
using setstest::Shown;
using setstest::StoredBytes;

class ListSetRefsTest : public setstest::SetsFixture {
protected:
    // Each reference as the frames of its set, the shown one in brackets: "[a] b | [c]".
    static std::string Refs(const ListSetRefs& list) {
        std::string text;
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            text += (i > 0 ? " | " : "") + Shown(*list.SetRefAt(i));
        }
        return text;
    }

    // Every reference held inline by its element, counted once and linked to the list.
    static void ExpectEachOwnedOnce(const ListSetRefs& list) {
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            SCOPED_TRACE(i);
            const ListSetRefs::SetRefHandle& element = list.ElementAt(i);
            EXPECT_EQ(element->InlineHolder(), &element);
            EXPECT_EQ(element->RefCount(), 1);
            EXPECT_EQ(element->GetList(), &list);
        }
    }

    static void Add(ListSetRefs& list, std::string_view frames, int32_t position = -1) {
        list.InsertAt(*new SetRef(NewSet(frames)), position);
    }
};

TEST_F(ListSetRefsTest, PositionsCountFromZeroAndPastTheEndAppends) {
    struct Case {
        int32_t position;
        const char* refs;
    };
    const Case cases[] = {{0, "[x] | [a] | [b]"},
                          {1, "[a] | [x] | [b]"},
                          {2, "[a] | [b] | [x]"},
                          {5, "[a] | [b] | [x]"},
                          {-1, "[a] | [b] | [x]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ListSetRefs list;
        Add(list, "a");
        Add(list, "b");
        Add(list, "x", c.position);
        EXPECT_EQ(Refs(list), c.refs);
        ExpectEachOwnedOnce(list);
    }
}

TEST_F(ListSetRefsTest, TheEleventhReferenceGrowsTheListTo74) {
    ListSetRefs list;
    EXPECT_EQ(list.Capacity(), 10u);
    for (char name : std::string("abcdefghijk")) {
        Add(list, std::string(1, name), name % 2 == 0 ? 0 : -1);
    }
    EXPECT_EQ(list.Capacity(), 74u);
    EXPECT_EQ(list.GetCount(), 11u);
    ExpectEachOwnedOnce(list);
}

TEST_F(ListSetRefsTest, TwoReferencesToOneSetAndRemoval) {
    ListSetRefs list;
    Add(list, "ab");
    PageFrameSet* set = list.SetRefAt(0)->GetFrameSet();
    SetRef& second = list.AddNewSetRef(*set, -1);
    EXPECT_EQ(second.GetFrameSet(), set);
    EXPECT_EQ(set->RefCount(), 2);
    EXPECT_TRUE(second.NextFrame());

    EXPECT_TRUE(list.Remove(*list.SetRefAt(0)).IsOk());
    EXPECT_EQ(set->RefCount(), 1);
    EXPECT_EQ(Refs(list), "a [b]");

    const PersistentRef<SetRef> keep(&second);
    SetRef absent;
    EXPECT_TRUE(list.Remove(absent).IsOk());
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.Remove(second).IsOk());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(second.GetList(), nullptr);
    EXPECT_THROW((void)list.ElementAt(0), coll::BoundsError);
    EXPECT_EQ(list.IndexOf(&second), -1);
}

TEST_F(ListSetRefsTest, ACopyHoldsNewReferencesLinkedToIt) {
    setstest::CountingBundle source_bundle;
    setstest::CountingBundle copy_bundle;
    ListSetRefs source(&source_bundle);
    Add(source, "ab");
    Add(source, "c");
    source.SetRefAt(0)->NextFrame();
    std::unique_ptr<ListSetRefs> copy;
    {
        CloneContext context;
        copy = std::make_unique<ListSetRefs>(&copy_bundle, source, context);
    }
    EXPECT_EQ(Refs(*copy), "[a] b | [c]");
    ExpectEachOwnedOnce(*copy);
    for (uint32_t i = 0; i < copy->GetCount(); ++i) {
        EXPECT_NE(copy->SetRefAt(i), source.SetRefAt(i));
        EXPECT_NE(copy->SetRefAt(i)->GetFrameSet(), source.SetRefAt(i)->GetFrameSet());
        EXPECT_EQ(copy->SetRefAt(i)->GetBundle(), &copy_bundle);
    }
    EXPECT_EQ(source.SetRefAt(0)->GetList(), &source);
}

class ListSetRefsRecordTest : public ListSetRefsTest {
protected:
    void SetUp() override {
        ListSetRefsTest::SetUp();
        ListSetRefs list;
        Add(list, "ab");
        Add(list, "cd");
        Add(list, "e");
        list.SetRefAt(1)->NextFrame();
        bytes_ = StoredBytes(list);
        // Where the records of the first and the second reference end: the same references
        // alone make records of the same sizes.
        ListSetRefs prefix;
        Add(prefix, "ab");
        firstEnd_ = StoredBytes(prefix).size();
        Add(prefix, "cd");
        prefix.SetRefAt(1)->NextFrame();
        secondEnd_ = StoredBytes(prefix).size();
    }

    // A list of one reference, stored inline and then again by identity only.
    static std::string OneReferenceStoredTwice() {
        ListSetRefs list;
        Add(list, "ab");
        std::string bytes = StoredBytes(list);
        InlineRef<SetRef> counted;
        counted.Assign(PersistentRef<SetRef>(list.SetRefAt(0)));
        bytes[4] = 2; // the count, after the version header
        return bytes + StoredBytes(counted);
    }

    std::string bytes_;
    size_t firstEnd_ = 0;
    size_t secondEnd_ = 0;
};

TEST_F(ListSetRefsRecordTest, ReadsBackToTheSameReferencesAndBytes) {
    coll::MemoryBinaryStream in(bytes_);
    ListSetRefs back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(Refs(back), "[a] b | c [d] | [e]");
    ExpectEachOwnedOnce(back);
    EXPECT_EQ(StoredBytes(back), bytes_);
}

TEST_F(ListSetRefsRecordTest, AReferenceStoredTwiceStaysHeldByTheFirstElement) {
    const std::string bytes = OneReferenceStoredTwice();
    coll::MemoryBinaryStream in(bytes);
    ListSetRefs back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back.SetRefAt(1), back.SetRefAt(0));
    EXPECT_TRUE(back.ElementAt(0).HoldsInline());
    EXPECT_EQ(StoredBytes(back), bytes);
}

// A file may store one reference twice; once another handle holds it and the first element is
// removed, the list only counts it. A copy of the list counts it again, and its page stays in
// the source's section.
TEST_F(ListSetRefsRecordTest, ACopyLeavesAReferenceItOnlyCountsWithTheSourceList) {
    const std::string bytes = OneReferenceStoredTwice();
    setstest::CountingBundle sourceBundle;
    setstest::CountingBundle copyBundle;
    InlineRef<SetRef> elsewhere;
    ListSetRefs source(&sourceBundle);
    coll::MemoryBinaryStream in(bytes);
    ASSERT_TRUE(source.ReadVersioned(in).IsOk());
    elsewhere.AssignPointer(source.SetRefAt(0));
    ASSERT_TRUE(source.Remove(*source.SetRefAt(0)).IsOk());
    SetRef& left = *source.SetRefAt(0);
    ASSERT_FALSE(source.ElementAt(0).HoldsInline());
    {
        CloneContext context(CopyPurpose::Share);
        ListSetRefs copy(&copyBundle, source, context);
        ASSERT_EQ(copy.GetCount(), 1u);
        EXPECT_EQ(left.GetBundle(), &sourceBundle);
    }
    EXPECT_EQ(left.GetList(), &source);
}

// A file may store one reference twice. Once the element holding it is removed, the other
// holds it: the list still stores it whole, and a copy of the list (a master made of the
// section) copies it as its own instead of taking over the page of the section's reference.
TEST_F(ListSetRefsRecordTest, TheElementLeftHoldsAReferenceWhoseHolderWasRemoved) {
    std::string stored;
    {
        setstest::CountingBundle sourceBundle;
        setstest::CountingBundle copyBundle;
        ListSetRefs source(&sourceBundle);
        coll::MemoryBinaryStream in(OneReferenceStoredTwice());
        ASSERT_TRUE(source.ReadVersioned(in).IsOk());
        ASSERT_TRUE(source.Remove(*source.SetRefAt(0)).IsOk());
        ASSERT_EQ(source.GetCount(), 1u);
        ExpectEachOwnedOnce(source);
        CloneContext context(CopyPurpose::Share);
        ListSetRefs copy(&copyBundle, source, context);
        EXPECT_NE(copy.SetRefAt(0), source.SetRefAt(0));
        EXPECT_EQ(copy.SetRefAt(0)->GetBundle(), &copyBundle);
        stored = StoredBytes(source);
    }
    coll::MemoryBinaryStream in(stored);
    ListSetRefs back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(Refs(back), "[a] b");
}

// A reference that only counts its set, stored ahead of the one holding it (or after the
// holder left), must still read back in a fresh book: the first one stores the set.
TEST_F(ListSetRefsRecordTest, ASharedSetIsStoredByTheFirstReferenceToIt) {
    for (const bool holderRemoved : {false, true}) {
        SCOPED_TRACE(holderRemoved);
        std::string bytes;
        {
            ListSetRefs list;
            Add(list, "ab");
            Add(list, "c");
            PageFrameSet* set = list.SetRefAt(0)->GetFrameSet();
            list.AddNewSetRef(*set, holderRemoved ? -1 : 0);
            if (holderRemoved) {
                ASSERT_TRUE(list.Remove(*list.SetRefAt(0)).IsOk());
            }
            bytes = StoredBytes(list);
        }
        coll::MemoryBinaryStream in(bytes);
        ListSetRefs back;
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
        EXPECT_EQ(Refs(back), holderRemoved ? "[c] | [a] b" : "[a] b | [a] b | [c]");
        EXPECT_TRUE(back.SetRefAt(0)->OwnsFrameSet());
        if (!holderRemoved) {
            EXPECT_EQ(back.SetRefAt(1)->GetFrameSet(), back.SetRefAt(0)->GetFrameSet());
            EXPECT_FALSE(back.SetRefAt(1)->OwnsFrameSet());
        }
    }
}

TEST_F(ListSetRefsRecordTest, DamagedRecordsFailWithTheReferencesReadBefore) {
    constexpr size_t kCountAt = 4; // after the version header
    std::string manyMore = bytes_;
    manyMore[kCountAt] = 9;
    std::string emptyElement = bytes_.substr(0, kCountAt) + std::string("\x01\0\0\0", 4);
    InlineRef<SetRef> none;
    emptyElement += StoredBytes(none);
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* refs;
    };
    const Case cases[] = {
        {"cut in the middle of the second reference's frame set",
         bytes_.substr(0, (firstEnd_ + secondEnd_) / 2), false, "[a] b"},
        {"cut inside the second reference's shown frame", bytes_.substr(0, secondEnd_ - 2), false,
         "[a] b"},
        {"cut before the last shown frame", bytes_.substr(0, bytes_.size() - 2), false,
         "[a] b | c [d]"},
        {"a count beyond the stored references", manyMore, false, "[a] b | c [d] | [e]"},
        {"an empty element, read whole and dropped", emptyElement, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coll::MemoryBinaryStream in(c.bytes);
        ListSetRefs back;
        EXPECT_EQ(back.ReadVersioned(in).IsOk(), c.ok);
        EXPECT_EQ(Refs(back), c.refs);
        ExpectEachOwnedOnce(back);
    }
}

} // namespace
