// Master links: the default structure, replacing and clearing the section, copies, and the
// section stored in a child storage of its own.

#include "Book/Sections/BundleLink.h"
#include "Book/Items/CloneContext.h"
#include "BookTesting/MastersInFile.h"
#include "FileStorage/StructuredStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "SectionsTesting.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using sectiontest::NewSection;

class BundleLinkTest : public sectiontest::SectionsFixture {};

TEST_F(BundleLinkTest, FirstPageBuildsTheDefaultStructureOnce) {
    BundleLink link;
    EXPECT_EQ(link.GetBundle(), nullptr);
    EXPECT_EQ(link.GetLinkedFrame(), nullptr);

    Page* page = link.GetPage();
    ASSERT_NE(page, nullptr);
    PageBundle* bundle = link.GetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(link.OwnsBundle());
    EXPECT_EQ(bundle->GetName(), "BackForeBundle");
    ASSERT_EQ(bundle->GetSetRefCount(), 1u);
    EXPECT_EQ(bundle->GetSetRefAt(0)->GetFrameSet()->GetCount(), 1u);
    EXPECT_EQ(bundle->GetSetRefAt(0)->GetPlacement(), SetRef::kDefaultPlacement);
    ASSERT_EQ(bundle->GetArticles().Count(), 1u);
    EXPECT_EQ(bundle->GetArticles().At(0)->NameRef(), "Article1");
    EXPECT_EQ(page->GetSetRef(), bundle->GetSetRefAt(0));
    EXPECT_EQ(link.GetLinkedFrame(), &bundle->GetFrameAt(0)->GetFrameTree());

    EXPECT_EQ(link.GetPage(), page);
    EXPECT_EQ(link.GetBundle(), bundle);
}

TEST_F(BundleLinkTest, SetBundleTakesACopyOfASinglePageSection) {
    BundleLink link;
    auto single = NewSection("Master", {"s:T"});
    ASSERT_TRUE(link.SetBundle(single.get()).IsOk());
    ASSERT_NE(link.GetBundle(), nullptr);
    EXPECT_NE(link.GetBundle(), single.get());
    EXPECT_EQ(link.GetBundle()->GetName(), "Master");
    EXPECT_TRUE(link.OwnsBundle());
    Page* page = link.GetPage();
    EXPECT_EQ(page->GetSetRef(), link.GetBundle()->GetSetRefAt(0));

    // A section of another size changes nothing, the page included.
    auto two = NewSection("Two", {"s:T", "s:T"});
    EXPECT_EQ(link.SetBundle(two.get()), BookError(BookError::WrongBundleLink));
    EXPECT_EQ(link.GetBundle()->GetName(), "Master");
    EXPECT_EQ(link.GetPage(), page);

    // The link's own section may be given: its copy replaces it.
    ASSERT_TRUE(link.SetBundle(link.GetBundle()).IsOk());
    EXPECT_EQ(link.GetBundle()->GetName(), "Master");

    ASSERT_TRUE(link.SetBundle(nullptr).IsOk());
    EXPECT_EQ(link.GetBundle(), nullptr);
    EXPECT_EQ(link.GetPage()->GetBundle()->GetName(), "BackForeBundle");

    link.Reset();
    EXPECT_EQ(link.GetBundle(), nullptr);
}

// A section may only count its page set while something else holds it: its copy would count
// the same reference, and the master page made on it would take over the section's page.
TEST_F(BundleLinkTest, SetBundleRefusesASectionThatOnlyCountsItsPageSet) {
    auto section = NewSection("Counted", {"s:T"});
    SetRef& ref = *section->GetSetRefAt(0);
    Page page(ref);
    InlineRef<SetRef> elsewhere;
    elsewhere.AssignPointer(&ref);
    BundleLink link;
    EXPECT_EQ(link.SetBundle(section.get()), BookError(BookError::WrongBundleLink));
    EXPECT_EQ(link.GetBundle(), nullptr);
    EXPECT_EQ(ref.GetPage(), &page);
}

TEST_F(BundleLinkTest, CopiesOwnCopiesOrShareWhatTheSourceOnlyRefersTo) {
    BundleLink owner;
    (void)owner.GetPage();
    CloneContext context;
    BundleLink copy(owner, context);
    ASSERT_NE(copy.GetBundle(), nullptr);
    EXPECT_NE(copy.GetBundle(), owner.GetBundle());
    EXPECT_TRUE(copy.OwnsBundle());
    EXPECT_EQ(copy.GetBundle()->GetName(), "BackForeBundle");

    // A link that only refers to the section: the copy refers to the same one.
    auto shared = NewSection("Shared", {"s:T"});
    BundleLink referring;
    coll::MemoryBinaryStream bytes;
    {
        // A handle that does not hold the section stores only its identity; read back it finds
        // the registered section and counts it.
        shared->SetFileNameAndId(FileName("/books/shared.qmk"), 5);
        BundleRef counting;
        counting.Assign(PersistentRef<PageBundle>(shared.get()));
        bytes.Put(int16_t{0});
        bytes.Put(int16_t{0});
        ASSERT_TRUE(counting.WriteVersioned(bytes).IsOk());
    }
    coll::MemoryBinaryStream in(bytes.Data());
    ASSERT_TRUE(referring.ReadVersioned(in).IsOk());
    ASSERT_EQ(referring.GetBundle(), shared.get());
    EXPECT_FALSE(referring.OwnsBundle());
    CloneContext again;
    BundleLink second(referring, again);
    EXPECT_EQ(second.GetBundle(), shared.get());
}

TEST_F(BundleLinkTest, StoredSectionLivesInAChildStorageNamedByItsId) {
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    int32_t id = 0;
    {
        StructuredStorage root(file, StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        {
            BundleLink link;
            (void)link.GetPage();
            ASSERT_TRUE(link.SaveToStorage(root, "Link", false).IsOk());
            id = link.GetBundle()->GetId();
            EXPECT_GT(id, 0);
        }
        std::unique_ptr<Storage> child;
        EXPECT_TRUE(
            root.OpenStorage("PageBundle" + std::to_string(id), child, StorageModeRead).IsOk());
        child.reset();
        ASSERT_TRUE(root.Commit().IsOk());
    }
    StructuredStorage root(file, StorageModeReadWrite);
    ASSERT_TRUE(root.IsOk());
    BundleLink back;
    ASSERT_TRUE(back.LoadFromStorage(root, "Link").IsOk());
    ASSERT_NE(back.GetBundle(), nullptr);
    EXPECT_TRUE(back.OwnsBundle());
    EXPECT_EQ(back.GetBundle()->GetId(), id);
    EXPECT_EQ(back.GetBundle()->GetName(), "BackForeBundle");
    EXPECT_EQ(back.GetBundle()->GetSetRefCount(), 1u);
    ASSERT_NE(back.GetLinkedFrame(), nullptr);
}

TEST_F(BundleLinkTest, FailedReadLeavesNoSectionAndTheNextPageBuildsTheDefault) {
    BundleLink link;
    (void)link.GetPage();
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(link.WriteVersioned(out).IsOk());
    std::string bytes = out.Data();
    bytes.resize(bytes.size() - 3);
    coll::MemoryBinaryStream in(bytes);
    BundleLink back;
    EXPECT_FALSE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(back.GetBundle(), nullptr);
    EXPECT_EQ(back.GetPage()->GetBundle()->GetName(), "BackForeBundle");
}

TEST_F(BundleLinkTest, SectionIsNeverItsOwnMaster) {
    // A section record whose trailing link names the section itself by its identity.
    const FileName file("/books/masters.qmk");
    coll::MemoryBinaryStream record;
    record.Put(int16_t{1}).Put(int16_t{1});
    WriteString(record, "Self");
    record.Put(int16_t{0}).Put(int16_t{0}).Put(int16_t{1}).Put(int16_t{1});
    record.Put(int32_t{0});
    WriteFileName(record, file);
    record.Put(int32_t{9});
    BundleLink none;
    ASSERT_TRUE(none.WriteVersioned(record).IsOk());

    PageBundle self;
    self.SetFileNameAndId(file, 9);
    coll::MemoryBinaryStream in(record.Data());
    EXPECT_EQ(self.ReadVersioned(in), BookError(BookError::WrongBundleLink));
    EXPECT_EQ(self.GetTrailingLink().GetBundle(), nullptr);
    self.AttachToWorkspace(nullptr);

    // Nor through another section: the other is let go.
    auto other = NewSection("Other", {"s:T"});
    other->SetFileNameAndId(file, 10);
    BundleLink& back = other->GetLeadingLink();
    coll::MemoryBinaryStream loop;
    loop.Put(int16_t{0}).Put(int16_t{0}).Put(int16_t{1}).Put(int16_t{1});
    loop.Put(int32_t{0});
    WriteFileName(loop, file);
    loop.Put(int32_t{10});
    coll::MemoryBinaryStream loopIn(loop.Data());
    EXPECT_EQ(back.ReadVersioned(loopIn), BookError(BookError::WrongBundleLink));
    EXPECT_EQ(back.GetBundle(), nullptr);
}

// A link record that refers to a section by its identity without holding it.
std::string ReferringLink(const FileName& name, int32_t id) {
    coll::MemoryBinaryStream link;
    link.Put(int16_t{0}).Put(int16_t{0}).Put(int16_t{1}).Put(int16_t{1});
    link.Put(int32_t{0});
    WriteFileName(link, name);
    link.Put(id);
    return link.Data();
}

// A damaged book names its masters by identity only: the sections made for them belong to no
// collection, so their references own them. Letting go of them frees them, also when two of
// them name each other (the link that closes the loop is refused).
TEST_F(BundleLinkTest, MastersMadeForALinkThatOnlyRefersToThemGoWithIt) {
    coll::MemoryBinaryStream none;
    ASSERT_TRUE(BundleLink().WriteVersioned(none).IsOk());
    // A section record whose trailing link is `trailing`.
    const auto record = [&none](std::string_view name, const std::string& trailing) {
        auto section = NewSection(name, {"s:T"});
        coll::MemoryBinaryStream out;
        EXPECT_TRUE(section->WriteVersioned(out).IsOk());
        std::string bytes = out.Data();
        const size_t at = 8 + name.size();
        EXPECT_EQ(bytes.substr(at, none.Data().size()), none.Data());
        return bytes.replace(at, none.Data().size(), trailing);
    };
    struct Case {
        const char* what;
        bool loops;
        UT_TypedError status;
    };
    const Case cases[] = {
        {"one master", false, UT_TypedError::Ok()},
        {"two masters naming each other", true, BookError(BookError::WrongBundleLink)},
    };
    test_support::TempFolder tree;
    // Sections a book only counts are found below the search roots.
    const fs_testing::RootsGuard roots{tree.Path()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StructuredStorage root(FileName(tree.Path() + "/" + c.what + ".qmk"),
                               StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        const auto member = [&root](int32_t id) {
            FileName name(root.GetFileName());
            name.Append("PageBundle" + std::to_string(id));
            return name;
        };
        const auto put = [](Storage& parent, std::string_view name, const std::string& bytes) {
            std::unique_ptr<BinaryStorageStream> stream;
            ASSERT_TRUE(parent.OpenStream(name, stream, StorageModeCreateWrite).IsOk());
            ASSERT_TRUE(stream->WriteBytes(bytes.data(), bytes.size()));
        };
        const std::string first = c.loops ? ReferringLink(member(2), 2) : none.Data();
        const std::string second = ReferringLink(member(1), 1);
        for (int32_t id : {1, 2}) {
            std::unique_ptr<Storage> storage;
            ASSERT_TRUE(root.OpenStorage("PageBundle" + std::to_string(id), storage,
                                         StorageModeCreateReadWrite)
                            .IsOk());
            put(*storage, "Data", record(id == 1 ? "First" : "Second", id == 1 ? first : second));
        }
        put(root, "Top", ReferringLink(member(1), 1));
        // The second master is opened by its path, from the file.
        ASSERT_TRUE(root.Commit().IsOk());

        const size_t before = PageBundle::ClassRegistry().Size();
        {
            BundleLink link;
            EXPECT_EQ(link.LoadFromStorage(root, "Top"), c.status);
            EXPECT_FALSE(link.OwnsBundle());
            EXPECT_EQ(link.GetBundle() != nullptr, !c.loops);
        }
        EXPECT_EQ(PageBundle::ClassRegistry().Size(), before);
    }
}

// A master kept in a book file of its own, as older books keep shared masters, whose file is
// gone: the link reads without it and draws nothing, but still names it, writes it as it was
// stored, and a copy names it too; once the file is back the same record finds the section. A
// file that is there but no book is refused, not taken as missing.
TEST_F(BundleLinkTest, AMasterWhoseFileIsMissingIsStillNamedAndFoundWhenItIsBack) {
    test_support::TempFolder tree;
    const fs_testing::RootsGuard roots{tree.Path()};
    const std::string masters = tree.Path() + "/masters.qmk";
    coll::MemoryBinaryStream stored;
    {
        BundleLink link;
        ASSERT_TRUE(book_testing::KeepMasterInFile(link, masters, "Shared"));
        ASSERT_TRUE(link.WriteVersioned(stored).IsOk());
    }
    StructuredStorage root(FileName(tree.Path() + "/book.qmk"), StorageModeCreateReadWrite);
    {
        std::unique_ptr<BinaryStorageStream> stream;
        ASSERT_TRUE(root.OpenStream("Top", stream, StorageModeCreateWrite).IsOk());
        ASSERT_TRUE(stream->WriteBytes(stored.Data().data(), stored.Data().size()));
    }
    ASSERT_TRUE(root.Commit().IsOk());
    const std::string away = tree.Path() + "/elsewhere.qmk";
    std::filesystem::rename(masters, away);

    BundleLink missing;
    ASSERT_TRUE(missing.LoadFromStorage(root, "Top").IsOk());
    EXPECT_EQ(missing.GetBundle(), nullptr);
    EXPECT_EQ(missing.GetLinkedFrame(), nullptr);
    ASSERT_TRUE(missing.GetMissing().has_value());
    EXPECT_EQ(missing.GetMissing()->name.ContainerPath(), "/masters.qmk");
    coll::MemoryBinaryStream again;
    ASSERT_TRUE(missing.WriteVersioned(again).IsOk());
    EXPECT_EQ(again.Data(), stored.Data());
    CloneContext context;
    const BundleLink copy(missing, context);
    EXPECT_EQ(copy.GetMissing().has_value(), true);

    std::filesystem::rename(away, masters);
    BundleLink found;
    ASSERT_TRUE(found.LoadFromStorage(root, "Top").IsOk());
    ASSERT_NE(found.GetBundle(), nullptr);
    EXPECT_EQ(found.GetBundle()->GetName(), "Shared");
    EXPECT_FALSE(found.GetMissing().has_value());

    // The default master in its place forgets the missing one.
    (void)missing.GetPage();
    EXPECT_FALSE(missing.GetMissing().has_value());

    found.Reset();
    std::ofstream(masters, std::ios::trunc) << "not a book";
    BundleLink damaged;
    EXPECT_FALSE(damaged.LoadFromStorage(root, "Top").IsOk());
    EXPECT_FALSE(damaged.GetMissing().has_value());
}

} // namespace
