/*
 * Checks that a book workspace still reads the records of versions 1.0 to 1.10. OldData builds the
 * bytes of the workspace's own fields by hand, since saving a book does not produce these older
 * layouts. The first test pairs those bytes with pages from a really saved book: the fields are
 * read first, then the children from the file. The second alters one byte of such a record to give
 * a current page the book lacks.
 */
#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "BookValueTesting.h"
#include "FileStorage/StructuredStorage.h"
#include "SectionsTesting.h"
#include "Style/Style.h"
#include "Utility/UT_StreamHelpers.h"

#include <gtest/gtest.h>

namespace {

using sectiontest::NewSection;

// The two layouts must differ: a page that reads 3 got its layout from the book's record, one that
// reads 5 kept what was saved with it.
constexpr int32_t kBookLayout = 3;
constexpr int32_t kPageLayout = 5;

ImpositionSettings Layout(int32_t type) {
    ImpositionSettings settings;
    EXPECT_TRUE(settings.SetLayoutType(type));
    return settings;
}

// The workspace's own fields as the given 1.x version wrote them: the title, the links, a style
// table holding "Old", no loose items, print layout kBookLayout, and from 1.3 on the later
// fields (the layout left out at 1.10), current page 2.
std::string OldData(int16_t minor) {
    coll::MemoryBinaryStream out;
    out.Put(int16_t{1}).Put(minor);
    WriteString(out, "Old book");
    BundleLink trailing;
    BundleLink leading;
    auto* table = new StyleTable;
    table->Styles().Insert(std::make_unique<Style>("Old", nullptr, ""));
    VirtualInlineRef<StyleTable> styles(table);
    NamedWorkspace items("Bk_WorkSpace");
    ImpositionSettings settings = Layout(kBookLayout);
    auto put = [&out](Persistent& member) { EXPECT_TRUE(member.WriteVersioned(out).IsOk()); };
    // Before 1.3 the links come ahead of the styles, and the record ends early. For example, 1.1
    // is trailing, leading, styles, items, while 1.3 starts with the styles.
    if (minor < 3) {
        put(trailing);
        put(leading);
        if (minor >= 1) {
            put(styles);
            put(items);
        }
        if (minor >= 2) {
            put(settings);
        }
        return out.Data();
    }
    put(styles);
    put(trailing);
    put(leading);
    put(items);
    if (minor != 10) {
        put(settings);
    }
    OrderedList guides;
    Palette palette(8, 10);
    FunctionDefinitionTable definitions;
    Persistent* const later[] = {&guides, &palette, &definitions};
    // Each version from 1.4 to 1.6 adds one member, so 1.5 writes the guides and the palette, 1.3
    // writes none, and 1.7 onwards writes all three.
    for (int16_t from = 4; from <= 6 && from <= minor; ++from) {
        put(*later[from - 4]);
    }
    if (minor >= 7) {
        WriteString(out, "extra");
    }
    if (minor >= 8) {
        out.Put(int32_t{2});
    }
    if (minor >= 9) {
        (void)WriteStringMap(out, std::map<std::string, std::string>{{"k", "v"}});
    }
    return out.Data();
}

class BookLegacyTest : public sectiontest::SectionsFixture {};

// Older books: each reads what its version stored, and books before 1.10 hand the book's print
// layout to every page; 1.10 books keep the pages' own.
TEST_F(BookLegacyTest, OlderWorkspaceRecordsReadWhatTheirVersionStored) {
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    {
        // The block ends the saving book and its storage before the cases open the same file for
        // reading.
        auto book = CreateBookWorkspace();
        ASSERT_TRUE(book->InsertBundle(*NewSection("Body", {"s:T", "s:T"}).release(),
                                       {PagePlacement::kNoPage, PagePlacement::AtEnd})
                        .IsOk());
        ASSERT_TRUE(book->SetImpositionSettings(Layout(kPageLayout)).IsOk());
        StructuredStorage root(file, StorageModeCreateReadWrite);
        ASSERT_TRUE(book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
    }
    struct Case {
        int16_t minor;
        bool hasStyles;
        int32_t bookLayout; // 0: the default layout of a new workspace
        int32_t pageLayout;
        int32_t currentPage;
        const char* extraText;
    };
    const int32_t fresh = ImpositionSettings().GetLayoutType();
    // In 1.0 and 1.1 no layout is stored, so book and pages both get the default, although the
    // pages were saved with 5. From 1.2 to 1.9 the stored 3 replaces the pages' 5. The current
    // page stays 1 until 1.8 stores it.
    const Case cases[] = {
        {0, false, fresh, fresh, 1, ""},
        {1, true, fresh, fresh, 1, ""},
        {2, true, kBookLayout, kBookLayout, 1, ""},
        {3, true, kBookLayout, kBookLayout, 1, ""},
        {7, true, kBookLayout, kBookLayout, 1, "extra"},
        {9, true, kBookLayout, kBookLayout, 2, "extra"},
        {10, true, fresh, kPageLayout, 2, "extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        auto book = CreateBookWorkspace();
        book->Initialise();
        ASSERT_TRUE(ReadStoredBytes(OldData(c.minor), *book).IsOk());
        StructuredStorage root(file, StorageModeRead);
        std::unique_ptr<Storage> storage;
        ASSERT_TRUE(root.OpenStorage(BookWorkspace::kStorageName, storage, StorageModeRead).IsOk());
        ASSERT_TRUE(book->ReadChildren(*storage).IsOk());

        std::string text;
        book->GetTitle(text);
        EXPECT_EQ(text, "Old book");
        // Before 1.1 the book gets an empty table: no default styles.
        EXPECT_EQ(book->FindStyle("Old") != nullptr, c.hasStyles);
        // From 1.1 on the stored table holds "Old" alone, so "Normal" is missing in every case.
        EXPECT_EQ(book->FindStyle("Normal"), nullptr);
        ImpositionSettings settings;
        book->GetImpositionSettings(settings);
        EXPECT_EQ(settings.GetLayoutType(), c.bookLayout);
        ASSERT_EQ(book->GetPageCount(), 2u);
        for (uint32_t n = 1; n <= 2; ++n) {
            EXPECT_EQ(book->GetPage(n)->Imposition().GetLayoutType(), c.pageLayout) << n;
        }
        EXPECT_EQ(book->GetCurrentPage(), c.currentPage);
        ASSERT_TRUE(book->GetExtraText(text).IsOk());
        EXPECT_EQ(text, c.extraText);
        EXPECT_EQ(book->GetExtraProperties().size(), c.minor >= 9 ? 1u : 0u);
        EXPECT_EQ(book->GetLeadingLink()->GetWorkspace(), book.get());
    }
}

TEST_F(BookLegacyTest, ACurrentPageOutsideTheBookReadsAsOne) {
    auto book = CreateBookWorkspace();
    ASSERT_TRUE(book->InsertBundle(*NewSection("Body", {"s:T", "s:T", "s:T"}).release(),
                                   {PagePlacement::kNoPage, PagePlacement::AtEnd})
                    .IsOk());
    std::string data = OldData(9);
    // 1.8 records end with the current page.
    const size_t at = OldData(8).size() - 4;
    // Up to here a 1.9 record has the same length as a 1.8 one, so the offset found there fits.
    // The low byte of the page number turns 2 into 9, beyond the book's three pages.
    data[at] = 9;
    ASSERT_TRUE(ReadStoredBytes(data, *book).IsOk());
    EXPECT_EQ(book->GetCurrentPage(), 1);
    // The setter returns the previous value as stored, 9, which shows that the getter answers 1
    // without changing the field.
    EXPECT_EQ(book->SetCurrentPage(3), 9);
}

} // namespace
