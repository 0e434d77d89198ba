/*
 * Checks that an object registered under a compound file and an id is found again through other
 * names of that file, and that its entry goes when the object is destroyed, changes file or is
 * hidden by another. Some tests call Add and AddWithId on the registry, others go through
 * SetFileName and SetFileNameAndId of the object, and both are judged by Find, Size or Counter.
 * The registry is shared by all objects of the class, so the fixture resets it around each test,
 * and ids start again at 1.
 */
#include "FileStorage/RegisteredObject.h"

#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Item : public Registration<Item> {};

class ObjectRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ObjectRegistry::ResetAllForTest(); }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }

    // The 1 matters: a FileName built without it lands in the empty key, as KeysAreTheCompoundFile
    // shows, and would no longer be told apart by its file.
    static FileName In(const char* file, const char* inner = "Book Storage") {
        FileName name(file, 1);
        name.Append(inner);
        return name;
    }
    static ObjectRegistry& Registry() { return Item::ClassRegistry(); }

    // TearDown runs before these are destroyed, so their destructors meet a registry that has
    // already been reset.
    Item a_, b_, c_;
};

TEST_F(ObjectRegistryTest, CounterCountsUpAndStoredIdsPushItPast) {
    const FileName book = In("/books/a.qmk");
    Registry().Add(book, a_);
    Registry().Add(book, b_);
    Registry().Add(book, c_);
    EXPECT_EQ(a_.GetId(), 1);
    EXPECT_EQ(b_.GetId(), 2);
    EXPECT_EQ(c_.GetId(), 3);
    Item stored, next, old;
    // The counter holds the highest id so far, not the next one: the stored 40 makes the following
    // Add give 41, and the lower 7 afterwards leaves it at 41.
    Registry().AddWithId(book, 40, stored);
    Registry().Add(book, next);
    EXPECT_EQ(next.GetId(), 41);
    Registry().AddWithId(book, 7, old);
    EXPECT_EQ(Registry().Counter(), 41);
    // The inner path is not part of the key, so "Other" finds what was stored under "Book
    // Storage".
    EXPECT_EQ(Registry().Find(In("/books/a.qmk", "Other"), 40), &stored);
    EXPECT_EQ(Registry().Find(book, 7), &old);
    EXPECT_EQ(Registry().Find(book, 8), nullptr);
}

TEST_F(ObjectRegistryTest, KeysAreTheCompoundFile) {
    // Id 1 is used in both files without a clash, while ids 1 and 2 share one file although their
    // inner paths differ.
    Registry().AddWithId(In("/books/a.qmk"), 1, a_);
    Registry().AddWithId(In("/books/a.qmk", "Deeper/Storage"), 2, b_);
    Registry().AddWithId(In("/books/b.qmk"), 1, c_);
    EXPECT_EQ(Registry().Find(FileName("/books/a.qmk", 1), 1), &a_);
    EXPECT_EQ(Registry().Find(FileName("/books/a.qmk", 1), 2), &b_);
    EXPECT_EQ(Registry().Find(FileName("/books/b.qmk", 1), 1), &c_);
    // Paths are case sensitive on this system, so a differently cased name is another file.
    EXPECT_EQ(Registry().Find(FileName("/books/A.qmk", 1), 1), nullptr);
    // A plain name has the empty key.
    Item plain;
    Registry().AddWithId(FileName("/books/a.qmk"), 1, plain);
    EXPECT_EQ(Registry().Find(FileName(), 1), &plain);
}

TEST_F(ObjectRegistryTest, ANameFindsItsFileInEveryFormAndNoOther) {
    test_support::TempFolder tree;
    const std::string file = tree.File("roots/one/book.qmk");
    const std::string missing = tree.Path() + "/roots/one/missing.qmk";
    // The root is set before the names are built, so that the first is held relative to it.
    fs_testing::RootsGuard roots({tree.Path() + "/roots/one"});
    FileName relative(file, 1);
    ASSERT_TRUE(relative.IsRelative());
    FileName absolute;
    absolute.SetParts(file, "", "", false);
    FileName unresolved(missing, 1);
    FileName unresolvedAsText;
    unresolvedAsText.SetParts("?" + missing, "", "", false);

    // Keys are asked for alternately, so no answer comes from the one asked for before.
    a_.SetFileNameAndId(relative, 1);
    // Both objects take id 1, so only the file part of the key can tell them apart.
    b_.SetFileNameAndId(unresolved, 1);
    EXPECT_EQ(Registry().Find(absolute, 1), &a_);
    EXPECT_EQ(Registry().Find(unresolvedAsText, 1), nullptr);
    EXPECT_EQ(Registry().Find(unresolved, 1), &b_);
    EXPECT_EQ(Registry().Find(relative, 1), &a_);
    EXPECT_EQ(ObjectRegistry::KeyOf(relative), ObjectRegistry::KeyOf(absolute));
    EXPECT_NE(ObjectRegistry::KeyOf(relative), ObjectRegistry::KeyOf(unresolved));
    // An id is its file's: the same id under another file, or in the empty key, is another
    // entry, as is a negative id beside its positive twin.
    c_.SetFileNameAndId(FileName("/elsewhere.qmk", 1), 1);
    Item negative;
    negative.SetFileNameAndId(absolute, -1);
    EXPECT_EQ(Registry().Find(FileName(), 1), nullptr);
    EXPECT_EQ(Registry().Find(absolute, -1), &negative);
    EXPECT_EQ(Registry().Find(absolute, 1), &a_);
    // The four are a_, b_, c_ and negative.
    EXPECT_EQ(Registry().Size(), 4u);
}

TEST_F(ObjectRegistryTest, SetFileNameRekeysOnlyAcrossFiles) {
    a_.SetFileName(In("/books/a.qmk"));
    EXPECT_EQ(a_.GetId(), 1);
    // Only the inner path changes here, so the id stays 1; the move to b.qmk below takes a fresh
    // id, 2, from the counter and drops the old entry.
    a_.SetFileName(In("/books/a.qmk", "Elsewhere"));
    EXPECT_EQ(a_.GetId(), 1);
    a_.SetFileName(In("/books/b.qmk"));
    EXPECT_EQ(a_.GetId(), 2);
    EXPECT_EQ(Registry().Find(In("/books/a.qmk"), 1), nullptr);
    EXPECT_EQ(Registry().Find(In("/books/b.qmk"), 2), &a_);
    a_.AppendToFileName("--inline--");
    EXPECT_EQ(a_.GetFileName().NewLastComponent(), "--inline--");
    EXPECT_EQ(Registry().Find(In("/books/b.qmk"), 2), &a_);
    EXPECT_EQ(Registry().Size(), 1u);
}

TEST_F(ObjectRegistryTest, NoEntryOutlivesItsObject) {
    test_support::TempFolder tree;
    const std::string file = tree.File("roots/one/book.qmk");
    fs_testing::RootsGuard roots({tree.Path() + "/roots/one"});
    auto item = std::make_unique<Item>();
    item->SetFileNameAndId(FileName(file, 1), 5);
    EXPECT_EQ(Registry().Find(FileName(file, 1), 5), item.get());
    // The root goes away: the name no longer resolves, yet the object leaves its own entry.
    SetSearchRoots(UT_StringList());
    item.reset();
    // With the root back, the name is looked up as it was when registered; otherwise finding
    // nothing would not prove that the entry is gone.
    SetSearchRoots(roots.List());
    EXPECT_EQ(Registry().Find(FileName(file, 1), 5), nullptr);
    EXPECT_EQ(Registry().Size(), 0u);

    // Registered again elsewhere: the first entry goes.
    a_.SetFileNameAndId(In("/books/a.qmk"), 3);
    a_.SetFileNameAndId(In("/books/b.qmk"), 4);
    EXPECT_EQ(Registry().Find(In("/books/a.qmk"), 3), nullptr);
    EXPECT_EQ(Registry().Size(), 1u);
}

TEST_F(ObjectRegistryTest, HiddenObjectLeavesTheOneThatHidItAlone) {
    const FileName book = In("/books/a.qmk");
    auto first = std::make_unique<Item>();
    first->SetFileNameAndId(book, 9);
    // The second registration under the same file and id takes the entry over, so destroying the
    // first object must not remove it.
    b_.SetFileNameAndId(book, 9);
    EXPECT_EQ(Registry().Find(book, 9), &b_);
    EXPECT_FALSE(first->IsRegistered());
    first.reset();
    EXPECT_EQ(Registry().Find(book, 9), &b_);
    b_.Unregister(book);
    EXPECT_EQ(Registry().Find(book, 9), nullptr);
}

TEST_F(ObjectRegistryTest, CopiesStartUnregistered) {
    a_.SetFileName(In("/books/a.qmk"));
    // A copy takes neither name nor id, since two objects cannot share one entry.
    const Item copy(a_);
    EXPECT_FALSE(copy.IsRegistered());
    EXPECT_EQ(copy.GetId(), 0);
    EXPECT_TRUE(copy.GetFileName().IsEmpty());
}

} // namespace
