/*
 * Checks how references to persistent objects are written, read and copied, in a plain and a
 * virtual form, each with or without holding the target inline. A written reference carries a
 * version header, a file name and an id; reading it looks in the class registry first and loads
 * the target from storage when it is not there. Many tests therefore write, destroy the objects or
 * empty the registry, and then read, to force the path they mean to check. Others feed hand-built
 * bytes to reach old formats and failures.
 */
#include "PersistentTesting.h"

#include "FileStorage/FileStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using fs_testing::Int32;
using fs_testing::Str;
using pst::TestFrame;
using pst::TestItem;
using pst::TestNote;

std::string Header(int16_t major, int16_t minor) {
    return Int32(major).substr(0, 2) + Int32(minor).substr(0, 2);
}
std::string Record(const FileName& name) {
    coll::MemoryBinaryStream out;
    WriteFileName(out, name);
    return out.Data();
}
// What a null reference stores after its version header, or after the inline flag in the two
// inline forms; a reference to an unregistered target is written the same way.
const std::string kEmptyRecord =
    Int32(2) + Str("") + Str("") + Str("") + Int32(0) + Str("") + Int32(0);

PersistentStorageError Error(uint32_t number) {
    return PersistentStorageError(number);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry and the factory table outlive a single test, so both are cleared before and
        // after; a leftover entry would let a read find an old object instead of loading one.
        ObjectRegistry::ResetAllForTest();
        UT_FactoryTable<TestItem>::ResetForTest();
        pst::RegisterTestItemKinds();
        pst::RegisterTestItemKinds(); // registering twice changes nothing
    }
    void TearDown() override {
        ObjectRegistry::ResetAllForTest();
        UT_FactoryTable<TestItem>::ResetForTest();
    }

    // A name in the compound file of `storage`, below it.
    static FileName Below(const Storage& storage, const char* member) {
        FileName name(storage.GetFileName());
        name.Append(member);
        return name;
    }

    test_support::TempFolder tree_;
};

// Writes a null reference, compares the bytes and reads them into a reference that already has a
// target. The read has to replace that target with null and stop exactly at the end of the record,
// which the marker 0x55 behind it shows.
template <class R>
void ExpectNullForm(const std::string& expected) {
    R ref;
    coll::MemoryBinaryStream stream;
    ASSERT_TRUE(ref.WriteVersioned(stream).IsOk());
    EXPECT_EQ(stream.Data(), expected);
    stream.Put(int32_t{0x55});
    R back(new TestItem("replaced"));
    // Owned, so that dropping the reference deletes the item; the caller counts these deletions,
    // one for each form.
    back.Get()->SetOwned(true);
    ASSERT_TRUE(back.ReadVersioned(stream).IsOk());
    EXPECT_EQ(back.Get(), nullptr);
    int32_t marker = 0;
    stream.Get(marker);
    EXPECT_EQ(marker, 0x55);
}

TEST_F(RefTest, NullReferencesByteForByte) {
    const int destroyed = pst::DestroyedItems();
    ExpectNullForm<PersistentRef<TestItem>>(Header(1, 1) + kEmptyRecord);
    ExpectNullForm<VirtualRef<TestItem>>(Header(1, 1) + kEmptyRecord);
    // The inline forms add a four-byte flag before the record: 0 here, 1 when the target's data
    // follows.
    ExpectNullForm<InlineRef<TestItem>>(Header(1, 1) + Int32(0) + kEmptyRecord);
    ExpectNullForm<VirtualInlineRef<TestItem>>(Header(1, 1) + Int32(0) + kEmptyRecord);
    EXPECT_EQ(pst::DestroyedItems(), destroyed + 4);
}

// Three references are written, two to one item and one to an item that has a name but no stored
// data. The items are then destroyed, so the reads cannot find them in the registry and have to go
// to the file.
TEST_F(RefTest, SharedTargetIsReadOnceAndCountedTwice) {
    StructuredStorage root(FileName(tree_.Path() + "/shared.qmk"), StorageModeCreateReadWrite);
    const FileName itemName = Below(root, "Item");
    auto item = std::make_unique<TestItem>("shared", 5);
    item->SetFileName(itemName);
    ASSERT_TRUE(item->SaveToStorage(root, "Item", false).IsOk());
    const int32_t id = item->GetId();
    auto lost = std::make_unique<TestItem>("never saved");
    lost->SetFileName(Below(root, "Missing"));
    {
        PersistentRef<TestItem> a(item.get()), b(item.get()), c(lost.get());
        std::unique_ptr<BinaryStorageStream> refs;
        ASSERT_TRUE(root.OpenStream("Refs", refs, StorageModeCreateWrite).IsOk());
        for (PersistentRef<TestItem>* ref : {&a, &b, &c}) {
            ASSERT_TRUE(ref->WriteVersioned(*refs).IsOk());
        }
    }
    item.reset();
    lost.reset();
    ASSERT_EQ(TestItem::ClassRegistry().Size(), 0u);

    std::unique_ptr<BinaryStorageStream> refs;
    ASSERT_TRUE(root.OpenStream("Refs", refs, StorageModeRead).IsOk());
    PersistentRef<TestItem> first, second, missing;
    ASSERT_TRUE(first.ReadVersioned(*refs).IsOk());
    ASSERT_TRUE(second.ReadVersioned(*refs).IsOk());
    ASSERT_NE(first.Get(), nullptr);
    // The first read loads the item and registers it by name and id; the second finds it there, so
    // both count the same object.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->label, "shared");
    EXPECT_EQ(first->value, 5);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(TestItem::ClassRegistry().Find(itemName, id), first.Get());

    // A target whose stream is missing: null, the failure, and nothing left registered.
    EXPECT_FALSE(missing.ReadVersioned(*refs).IsOk());
    EXPECT_EQ(missing.Get(), nullptr);
    EXPECT_EQ(TestItem::ClassRegistry().Size(), 1u);
    EXPECT_TRUE(root.IsOk());
    first->SetOwned(true);
}

TEST_F(RefTest, InlineTargetsAreMadeAnewOnEveryRead) {
    const int destroyed = pst::DestroyedItems();
    StructuredStorage root(FileName(tree_.Path() + "/inline.qmk"), StorageModeCreateReadWrite);
    auto* note = new TestNote;
    note->label = "held";
    note->note = "inside";
    VirtualInlineRef<TestItem> holder(note);
    EXPECT_TRUE(holder.HoldsInline());
    VirtualInlineRef<TestItem> other;
    other.Assign(holder);
    EXPECT_FALSE(other.HoldsInline());
    std::string written;
    {
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(root.OpenStream("Refs", stream, StorageModeCreateWrite).IsOk());
        ASSERT_TRUE(holder.WriteVersioned(*stream).IsOk());
        // The target is registered under the stream it lives in, its name marked inline.
        EXPECT_EQ(note->GetFileName().InnerPath(), "Refs/--inline--");
        EXPECT_EQ(TestItem::ClassRegistry().Find(root.GetFileName(), note->GetId()), note);
        // Written after the holder, because that write gives the item its name and id, which the
        // expected bytes contain. In order these are header, inline flag 1, name record, id, kind
        // 2 for TestNote, and the item's own versioned data.
        coll::MemoryBinaryStream expected;
        (void)note->WriteVersioned(expected);
        written = Header(1, 1) + Int32(1) + Record(note->GetFileName()) + Int32(note->GetId()) +
                  Int32(2) + expected.Data();
    }
    std::unique_ptr<BinaryStorageStream> stream;
    ASSERT_TRUE(root.OpenStream("Refs", stream, StorageModeRead).IsOk());
    std::string stored(written.size(), '\0');
    ASSERT_TRUE(stream->ReadBytes(stored.data(), stored.size()));
    EXPECT_EQ(stored, written);

    VirtualInlineRef<TestItem> first, second;
    // Both reads use the same bytes and the same id, and note is still alive; each still makes a
    // new TestNote, which the kind in the data selects.
    for (VirtualInlineRef<TestItem>* ref : {&first, &second}) {
        coll::MemoryBinaryStream in(written);
        ASSERT_TRUE(ref->ReadVersioned(in).IsOk());
        ASSERT_NE(dynamic_cast<TestNote*>(ref->Get()), nullptr);
        EXPECT_EQ(static_cast<TestNote*>(ref->Get())->note, "inside");
        EXPECT_TRUE(ref->HoldsInline());
    }
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first.Get(), note);

    // Letting go of a held target makes it owned: with no other reference it goes at once.
    first.AssignPointer(nullptr);
    // second keeps its own item throughout, so the totals here and below cover the item of first,
    // then note, then the one in the vector.
    EXPECT_EQ(pst::DestroyedItems(), destroyed + 1);
    holder.AssignPointer(nullptr);
    EXPECT_EQ(pst::DestroyedItems(), destroyed + 1); // `other` still counts it
    other.AssignPointer(nullptr);
    EXPECT_EQ(pst::DestroyedItems(), destroyed + 2);

    // Holding moves with the reference when a container grows.
    std::vector<InlineRef<TestItem>> held;
    held.emplace_back(new TestItem("moved"));
    held.resize(40);
    EXPECT_TRUE(held[0].HoldsInline());
    held.clear();
    EXPECT_EQ(pst::DestroyedItems(), destroyed + 3);
}

// A reference that does not hold its inline target finds it only once the holder was read;
// before that it fails without reading into what follows it.
TEST_F(RefTest, InlineTargetIsFoundOnlyAfterItsHolder) {
    InlineRef<TestItem> holder(new TestItem("held"));
    InlineRef<TestItem> other;
    other.Assign(holder);
    coll::MemoryBinaryStream scratch;
    ASSERT_TRUE(holder.WriteVersioned(scratch).IsOk()); // gives the target its inline name
    coll::MemoryBinaryStream stream;
    // other is written before and after the holder, to be read on both sides of it; just the
    // holder's entry carries the item's data.
    ASSERT_TRUE(other.WriteVersioned(stream).IsOk());
    ASSERT_TRUE(holder.WriteVersioned(stream).IsOk());
    ASSERT_TRUE(other.WriteVersioned(stream).IsOk());
    // Empties the registry while the original item is still alive, so that reading cannot find it.
    ObjectRegistry::ResetAllForTest();

    InlineRef<TestItem> early, held, late;
    EXPECT_EQ(early.ReadVersioned(stream), Error(PersistentStorageError::HolderNotRead));
    EXPECT_EQ(early.Get(), nullptr);
    // Succeeds only if the failed read before it consumed exactly its own bytes.
    ASSERT_TRUE(held.ReadVersioned(stream).IsOk());
    ASSERT_TRUE(late.ReadVersioned(stream).IsOk());
    EXPECT_EQ(late.Get(), held.Get());
    EXPECT_TRUE(held.HoldsInline());
    EXPECT_FALSE(late.HoldsInline());
    EXPECT_EQ(held->label, "held");
}

// Within one read a stored id names one object: a second inline target stored under the id of
// one read before would hide it, so that references read later found the second. Separate reads
// of the same bytes still make separate objects.
TEST_F(RefTest, AStoredIdTakenInTheSameReadIsRefused) {
    VirtualInlineRef<TestItem> holder(new TestItem("held"));
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(holder.WriteVersioned(out).IsOk());
    const std::string bytes = out.Data();
    ObjectRegistry::ResetAllForTest();

    VirtualInlineRef<TestItem> first, second;
    {
        // The session joins the two reads into one, and the same bytes twice give the same id
        // twice. It must end before the read further down, which is meant to count as separate.
        const PersistentReadSession read;
        coll::MemoryBinaryStream in(bytes + bytes);
        ASSERT_TRUE(first.ReadVersioned(in).IsOk());
        EXPECT_EQ(second.ReadVersioned(in), Error(PersistentStorageError::IdTaken));
    }
    EXPECT_EQ(second.Get(), nullptr);
    const FileName& name = first->GetFileName();
    EXPECT_EQ(TestItem::ClassRegistry().Find(name, first->GetId()), first.Get());
    EXPECT_EQ(TestItem::ClassRegistry().Size(), 1u);

    coll::MemoryBinaryStream again(bytes);
    ASSERT_TRUE(second.ReadVersioned(again).IsOk());
    EXPECT_NE(second.Get(), first.Get());
}

TEST_F(RefTest, OldestFormIsRead) {
    TestItem item("registered");
    FileName name("/books/b.qmk", 1);
    name.Append("Book Storage");
    name.Append("Item");
    // The item is registered under this name and id before the read, so the reference is resolved
    // from the registry and the file need not exist.
    item.SetFileNameAndId(name, 7);
    struct Row {
        const char* form;
        std::string bytes;
    };
    // 1.0 stores the container path, the inner path joined with a slash and a third string, then
    // the id; 1.1 stores one name record, then the id. Both must lead to the same item and leave
    // the Z behind them unread.
    const Row rows[] = {
        {"1.0: three path strings",
         Header(1, 0) + Str("/books/b.qmk") + Str("Book Storage/Item") + Str("") + Int32(7)},
        {"1.1: file-name record", Header(1, 1) + Record(name) + Int32(7)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        coll::MemoryBinaryStream in(row.bytes + "Z");
        PersistentRef<TestItem> ref;
        ASSERT_TRUE(ref.ReadVersioned(in).IsOk());
        EXPECT_EQ(ref.Get(), &item);
        EXPECT_EQ(in.Buf().ReadPosition(), row.bytes.size());
    }
}

TEST_F(RefTest, CopyingAGraphRedirectsReferencesToTheCopies) {
    TestItem a("a"), b("b"), c("c");
    // a and b refer to each other and c refers to b, so whichever of a and b is copied first has a
    // target without a copy yet.
    a.next.AssignPointer(&b);
    c.next.AssignPointer(&b);
    b.next.AssignPointer(&a);
    std::unique_ptr<TestItem> a2, b2, c2;
    {
        UT_ReferenceResolver resolver;
        a2 = std::make_unique<TestItem>(a, resolver);
        EXPECT_EQ(a2->next.Get(), nullptr); // waits for the copy of b
        // Copying b fills the waiting reference of a2 and finds a2 for its own next; c2 then finds
        // b2 at once. b2 ends with 2 references, from a2 and c2, and the original b keeps its 2.
        b2 = std::make_unique<TestItem>(b, resolver);
        c2 = std::make_unique<TestItem>(c, resolver);
    }
    EXPECT_EQ(a2->next.Get(), b2.get());
    EXPECT_EQ(b2->next.Get(), a2.get());
    EXPECT_EQ(c2->next.Get(), b2.get());
    EXPECT_EQ(b2->RefCount(), 2);
    EXPECT_EQ(b.RefCount(), 2);

    // The virtual form copies through the target's own copy operation; an inline holder's copy
    // holds the copied target inline.
    auto* note = new TestNote;
    note->note = "n";
    VirtualInlineRef<TestItem> holder(note);
    VirtualInlineRef<TestItem> copy;
    {
        UT_ReferenceResolver resolver;
        // Asked for before the copy exists; CopyTarget then makes it under the same resolver,
        // which completes copy.
        copy.ResolveCopyOf(holder, resolver);
        std::unique_ptr<TestItem> copied = holder.CopyTarget(*note, resolver);
        ASSERT_NE(dynamic_cast<TestNote*>(copied.get()), nullptr);
        EXPECT_EQ(copy.Get(), copied.get());
        (void)copied.release(); // now lives in its holder
    }
    EXPECT_TRUE(copy.HoldsInline());
    EXPECT_EQ(static_cast<TestNote*>(copy.Get())->note, "n");
    // Clears the links while all six items still exist, so none is destroyed with a reference to
    // it still set.
    for (TestItem* item : {&a, &b, &c, a2.get(), b2.get(), c2.get()}) {
        item->next.AssignPointer(nullptr);
    }
}

TEST_F(RefTest, UnregisteredTargetsAreReportedAndTheStreamStaysInStep) {
    TestItem loose("no identity");
    VirtualRef<TestItem> virtualRef(&loose);
    PersistentRef<TestItem> plainRef(&loose);
    coll::MemoryBinaryStream stream;
    // An item without a name and id cannot be stored as a target. The write reports that but still
    // puts a full null record, so a reader gets null and continues at the right place.
    EXPECT_EQ(virtualRef.WriteVersioned(stream), Error(PersistentStorageError::UnregisteredTarget));
    EXPECT_EQ(stream.Data(), Header(1, 1) + kEmptyRecord);
    EXPECT_EQ(plainRef.WriteVersioned(stream), Error(PersistentStorageError::UnregisteredTarget));
    stream.Put(int32_t{0x55});
    VirtualRef<TestItem> back;
    PersistentRef<TestItem> plainBack;
    ASSERT_TRUE(back.ReadVersioned(stream).IsOk());
    ASSERT_TRUE(plainBack.ReadVersioned(stream).IsOk());
    int32_t marker = 0;
    stream.Get(marker);
    EXPECT_EQ(marker, 0x55);
}

TEST_F(RefTest, ReadsThatCannotMakeTheirTargetGiveAStatus) {
    const FileName name("/books/c.qmk", 1);
    struct Row {
        const char* what;
        std::string bytes;
        uint32_t error;
    };
    // The layout is header, name record, id 3, then the kind. The last row has a usable kind, 1,
    // but its target lies in a named file, and a memory stream has no storage to open it from.
    const Row rows[] = {
        {"kind without creator", Header(1, 1) + Record(name) + Int32(3) + Int32(0),
         PersistentStorageError::UnknownKind},
        {"kind beyond the table", Header(1, 1) + Record(name) + Int32(3) + Int32(-9),
         PersistentStorageError::UnknownKind},
        {"stream ends before the kind", Header(1, 1) + Record(name) + Int32(3),
         PersistentStorageError::StreamFailed},
        {"target stored elsewhere, read from memory",
         Header(1, 1) + Record(name) + Int32(3) + Int32(1), PersistentStorageError::NoElement},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        coll::MemoryBinaryStream in(row.bytes);
        VirtualRef<TestItem> ref;
        EXPECT_EQ(ref.ReadVersioned(in), Error(row.error));
        EXPECT_EQ(ref.Get(), nullptr);
        // A failed read may not leave an item registered, or the next row would find it under the
        // same name and id 3.
        EXPECT_EQ(TestItem::ClassRegistry().Size(), 0u);
    }
}

// An item held inline whose data ends early, after references read with it found it in the
// registry: its own reference to itself, or one in a second item its reference loads. The read
// fails, the item leaves the registry and is deleted once, and nothing points at it afterwards;
// the second item stays registered (or goes with its last reference when owned).
TEST_F(RefTest, TargetThatFailsToReadLeavesNoReferenceToIt) {
    StructuredStorage root(FileName(tree_.Path() + "/cut.qmk"), StorageModeCreateReadWrite);
    const FileName second = Below(root, "Second");
    const auto put = [&root](const char* name, const std::string& bytes) {
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(root.OpenStream(name, stream, StorageModeCreateWrite).IsOk());
        ASSERT_TRUE(stream->WriteBytes(bytes.data(), bytes.size()));
    };
    // The form in which an item stores its next field: header, name and id, with no inline flag
    // and no kind.
    const auto refTo = [](const FileName& name, int32_t id) {
        return Header(1, 1) + Record(name) + Int32(id);
    };
    for (const bool owned : {false, true}) {
        for (const char* through : {"Self", "Through"}) {
            SCOPED_TRACE(std::string(through) + (owned ? ", owned" : ""));
            FileName held = Below(root, through);
            held.Append(kInlineComponent);
            const bool viaSecond = std::string_view(through) == "Through";
            // Rewritten in each round, since its reference names the held item, and that name
            // contains the stream name, Self or Through.
            put("Second", Header(1, 1) + Str("second") + refTo(held, 7) + Int32(2));
            // Label and reference, then the stream ends where the value should follow.
            put(through, Header(1, 1) + Int32(1) + Record(held) + Int32(7) + Header(1, 1) +
                             Str("held") + (viaSecond ? refTo(second, 8) : refTo(held, 7)));

            pst::ItemsOwnedByReferences() = owned;
            // Taken anew each round, so the difference counts just the items this read left
            // behind.
            const size_t live = pst::LiveItems().size();
            std::unique_ptr<BinaryStorageStream> in;
            ASSERT_TRUE(root.OpenStream(through, in, StorageModeRead).IsOk());
            InlineRef<TestItem> ref;
            EXPECT_EQ(ref.ReadVersioned(*in), Error(PersistentStorageError::StreamFailed));
            pst::ItemsOwnedByReferences() = false;
            EXPECT_EQ(ref.Get(), nullptr);
            EXPECT_EQ(TestItem::ClassRegistry().Find(held, 7), nullptr);

            auto* kept = static_cast<TestItem*>(TestItem::ClassRegistry().Find(second, 8));
            // Expected only when the held item loaded the second one and that one is not owned. An
            // owned one goes when the held item is deleted and drops the last reference to it.
            EXPECT_EQ(kept != nullptr, viaSecond && !owned);
            EXPECT_EQ(pst::LiveItems().size(), live + (kept != nullptr ? 1 : 0));
            if (kept != nullptr) {
                EXPECT_EQ(kept->label, "second");
                // next pointed at the held item, so it must be null now that the item is deleted;
                // the count is 0 because the held item's own reference went with it.
                EXPECT_EQ(kept->next.Get(), nullptr);
                EXPECT_EQ(kept->RefCount(), 0);
                // Owned and then referenced once, the item is deleted when last leaves scope, so
                // the next round starts without it.
                kept->SetOwned(true);
                PersistentRef<TestItem> last(kept);
            }
        }
    }
}

// A reference naming another compound file loads its target from that file read-only; the
// file is neither written nor locked.
TEST_F(RefTest, TargetInAnotherFileIsOpenedReadOnly) {
    // Makes the temporary folder a search root, without which the reference into other.qmk would
    // be refused.
    const fs_testing::RootsGuard roots({tree_.Path()});
    const std::string other = tree_.Path() + "/other.qmk";
    const std::string book = tree_.Path() + "/book.qmk";
    {
        StructuredStorage otherRoot(FileName(other), StorageModeCreateReadWrite);
        TestFrame frame("elsewhere", 4);
        frame.SetFileName(Below(otherRoot, "Frame"));
        ASSERT_TRUE(frame.SaveToStorage(otherRoot, "Frame", false).IsOk());
        frame.ReleaseStorage();
        ASSERT_TRUE(otherRoot.Commit().IsOk());
        StructuredStorage bookRoot(FileName(book), StorageModeCreateReadWrite);
        TestFrame local("local", 5);
        local.SetFileName(Below(bookRoot, "Local"));
        ASSERT_TRUE(local.SaveToStorage(bookRoot, "Local", false).IsOk());
        local.ReleaseStorage();
        std::unique_ptr<BinaryStorageStream> refs;
        ASSERT_TRUE(bookRoot.OpenStream("Refs", refs, StorageModeCreateWrite).IsOk());
        // The book gets one reference to a frame in the other file and one to a frame beside the
        // stream. Both frames die with this block, so the reads below must load them.
        PersistentRef<TestFrame> ref(&frame), localRef(&local);
        ASSERT_TRUE(ref.WriteVersioned(*refs).IsOk());
        ASSERT_TRUE(localRef.WriteVersioned(*refs).IsOk());
        refs.reset();
        ASSERT_TRUE(bookRoot.Commit().IsOk());
    }
    const std::string before = FileBytes(other);
    StructuredStorage bookRoot(FileName(book), StorageModeReadWrite);
    std::unique_ptr<BinaryStorageStream> refs;
    ASSERT_TRUE(bookRoot.OpenStream("Refs", refs, StorageModeRead).IsOk());
    PersistentRef<TestFrame> ref;
    ASSERT_TRUE(ref.ReadVersioned(*refs).IsOk());
    ASSERT_NE(ref.Get(), nullptr);
    ref->SetOwned(true);
    EXPECT_EQ(ref->title, "elsewhere");
    EXPECT_EQ(ref->AttachedStorage()->GetMode(), StorageModeRead);
    ref->title = "changed";
    EXPECT_FALSE(ref->Commit().IsOk());
    // Opened while ref still has the file open, so a lock kept by the reference would make this
    // fail.
    StructuredStorage writer(FileName(other), StorageModeReadWrite);
    EXPECT_TRUE(writer.IsOk());
    EXPECT_EQ(FileBytes(other), before);

    // A target beside the stream opens through the book's own storage, for writing too.
    PersistentRef<TestFrame> local;
    ASSERT_TRUE(local.ReadVersioned(*refs).IsOk());
    ASSERT_NE(local.Get(), nullptr);
    local->SetOwned(true);
    EXPECT_EQ(local->title, "local");
    EXPECT_EQ(local->AttachedStorage()->GetMode(), StorageModeReadWrite);
    EXPECT_TRUE(local->Commit().IsOk());
}

// A reference to an element of another file finds that file below the search roots only: a book
// made on another machine names it by that machine's path and still finds it; a file outside
// every root, or a path that climbs out of one, is refused and nothing is opened.
TEST_F(RefTest, TargetInAnotherFileIsFoundBelowTheSearchRootsOnly) {
    const std::string root = tree_.Folder("root");
    tree_.Folder("root/books");
    const std::string other = root + "/books/other.qmk";
    {
        StructuredStorage otherRoot(FileName(other), StorageModeCreateReadWrite);
        TestFrame frame("frame", 4);
        ASSERT_TRUE(frame.SaveToStorage(otherRoot, "Frame", false).IsOk());
        frame.ReleaseStorage();
        TestItem item("item", 5);
        ASSERT_TRUE(item.SaveToStorage(otherRoot, "Item", false).IsOk());
        ASSERT_TRUE(otherRoot.Commit().IsOk());
    }
    const std::string outside = tree_.Path() + "/outside.qmk";
    // Copied once the block above has closed the file, so that the row naming this path is refused
    // for its place and not because the file is missing.
    std::filesystem::copy_file(other, outside);
    const fs_testing::RootsGuard roots({root});
    struct Row {
        std::string container;
        UT_TypedError status;
    };
    // The first path is not where the file lies, but its end, books/other.qmk, matches the file
    // below root. The second names an existing file outside the root, and the third climbs with
    // two dots.
    const Row rows[] = {
        {"/home/u/books/other.qmk", UT_TypedError::Ok()},
        {outside, FileStorageError(FileStorageError::NotFound)},
        {"/books/../../other.qmk", FileStorageError(FileStorageError::InvalidName)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.container);
        const std::string book = tree_.Path() + "/book.qmk";
        {
            // The identities as the other machine stored them.
            StructuredStorage bookRoot(FileName(book), StorageModeCreateReadWrite);
            // These objects only lend their names and ids to the written references. Their text,
            // "unused", must not turn up later: the reads have to return what other.qmk contains.
            TestFrame frame("unused", 4);
            TestItem item("unused", 5);
            FileName name;
            name.SetParts(row.container, "Frame", "", false);
            frame.SetFileNameAndId(name, 4);
            name.SetParts(row.container, "Item", "", false);
            item.SetFileNameAndId(name, 5);
            std::unique_ptr<BinaryStorageStream> refs;
            ASSERT_TRUE(bookRoot.OpenStream("Refs", refs, StorageModeCreateWrite).IsOk());
            PersistentRef<TestFrame> frameRef(&frame);
            PersistentRef<TestItem> itemRef(&item);
            ASSERT_TRUE(frameRef.WriteVersioned(*refs).IsOk());
            ASSERT_TRUE(itemRef.WriteVersioned(*refs).IsOk());
            refs.reset();
            ASSERT_TRUE(bookRoot.Commit().IsOk());
        }
        // The objects above are gone with their block, so the registry cannot answer and the file
        // must be searched for.
        StructuredStorage bookRoot(FileName(book), StorageModeRead);
        std::unique_ptr<BinaryStorageStream> refs;
        ASSERT_TRUE(bookRoot.OpenStream("Refs", refs, StorageModeRead).IsOk());
        // Frame and item are both tried because a frame keeps an attached storage while an item is
        // read from a stream; the search rules must hold for either. Each is marked owned once
        // loaded, so it goes at the end of its row.
        PersistentRef<TestFrame> frameRef;
        EXPECT_EQ(frameRef.ReadVersioned(*refs), row.status);
        EXPECT_EQ(frameRef.Get() != nullptr, row.status.IsOk());
        if (frameRef) {
            frameRef->SetOwned(true);
            EXPECT_EQ(frameRef->title, "frame");
        }
        PersistentRef<TestItem> itemRef;
        EXPECT_EQ(itemRef.ReadVersioned(*refs), row.status);
        EXPECT_EQ(itemRef.Get() != nullptr, row.status.IsOk());
        if (itemRef) {
            itemRef->SetOwned(true);
            EXPECT_EQ(itemRef->label, "item");
        }
    }
}

} // namespace
