/*
 * Tests the colour-scheme browser against real content tables, on the back ends each suite is
 * instantiated for. One suite opens a sample design and follows a scheme from list to book; the
 * other adds its own records to reach generated names and schemes the book lacks. Results are read
 * from three sides: the view's captions and current index, the book's palette, and the calls and
 * message boxes that the fakes record.
 */
#include "cbr/PaletteBrowser.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "BrowserTesting/ViewCaptions.h"
#include "Odbc/testing/OdbcBackEndTest.h"
#include "UtilityTesting/FakeApplication.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// EXPECT cannot stop the caller, so a failed read is reported and whatever the name then holds is
// still returned.
std::string CurrentScheme(BookWorkspace& book) {
    std::string name;
    EXPECT_TRUE(book.GetPalette().CurrentSchemeName(name).IsOk());
    return name;
}

class SampleSchemesTest : public SampleContentTest {};

TEST_P(SampleSchemesTest, ListsTheDesignsSchemesAndAppliesOneToTheBook) {
    std::unique_ptr<BookWorkspace> book = OpenDesign("Harbour Brochure");
    ASSERT_NE(book, nullptr);
    FakeBrowserClient client;
    PaletteBrowser browser(book.get(), &client, &db);
    browser.ConnectParts();
    browser.SetDocumentPalette(book.get());
    ThumbnailView& view = *browser.GetItemList()->GetThumbnailView();

    std::string title;
    browser.GetTitle(title);
    EXPECT_EQ(title, "Color Schemes");
    EXPECT_EQ(Captions(view), (std::vector<std::string>{"Daylight", "Evening"}));
    std::string text;
    EXPECT_TRUE(view.GetItemText(1, text));
    // This text does not begin with "Palette", so it is shown as stored and not replaced by the
    // caption.
    EXPECT_EQ(text, "Colour scheme of Harbour Brochure");
    // The book's current scheme is highlighted, and applying it again would change nothing.
    EXPECT_EQ(view.GetCurrent(), 0);
    EXPECT_FALSE(browser.CanApply());
    // OK on the scheme already in use succeeds through the early return in ApplyScheme, which is
    // why the client hears nothing.
    EXPECT_TRUE(browser.OnOK());
    EXPECT_TRUE(client.calls.empty());

    view.SetCurrent(1);
    EXPECT_TRUE(browser.CanApply());
    EXPECT_TRUE(browser.OnApply());
    EXPECT_EQ(CurrentScheme(*book), "Evening");
    EXPECT_EQ(client.calls, (std::vector<std::string>{"ItemsChanged", "SetModified"}));
    // Holds without a reload because CanApply asks the book's palette again and finds "Evening"
    // there.
    EXPECT_FALSE(browser.CanApply()) << "applied: the frame offers Close";
    EXPECT_TRUE(app.boxes.empty());

    // Read again for the book, the list opens on its new current scheme.
    browser.SetDocumentPalette(book.get());
    // The view was at 1 already; the reload keeps it there because GetInitialIndex finds "Evening"
    // at that index.
    EXPECT_EQ(view.GetCurrent(), 1);
}

QM_ODBC_BACK_ENDS(SampleSchemesTest);

// Schemes hung under a book by hand: generated names, and schemes the book does not have.
class SchemeRowsTest : public OdbcBackEndTest {
protected:
    void SetUp() override {
        OdbcBackEndTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(CreateContentSchema(db).Ok());
        ASSERT_TRUE(PrepareContentConnection(db).Ok());
        DB_ItemTbl item(&db);
        item.itemType = static_cast<int32_t>(ContentItemType::Book);
        // Must equal the title the tests give CreateBookWorkspace, since Load selects the schemes
        // by the book's name.
        item.name = "Poster";
        ASSERT_TRUE(item.AddRecord());
        // The id is read after AddRecord has stored the item; AddScheme uses it as the parent of
        // each scheme.
        book = item.itemId;
    }
    void TearDown() override {
        // The shared content database is reset first, before the base class tears down its own
        // part.
        ResetContentDatabase();
        OdbcBackEndTest::TearDown();
    }
    // Adds a palette record and links it under the book; the position gives its place in the list.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void AddScheme(const std::string& name, const std::string& description, int32_t position) {
        DB_PaletteRec scheme(&db);
        scheme.Item().name = name;
        scheme.Item().description = description;
        scheme.Link().parentId = book;
        scheme.Link().position = position;
        ASSERT_TRUE(scheme.AddRecord()) << name;
    }

    int32_t book = 0;
    FakeApplication app;
};

// The three rows cover both fields: a generated name with a generated description, a real name
// with no description, and a generated name with a real description.
TEST_P(SchemeRowsTest, GeneratedNamesAreCaptionedByTheirPlaceInTheList) {
    AddScheme("Palette", "Palette of the poster", 1);
    AddScheme("Sunset", "", 2);
    AddScheme("Palette7", "Warm tones", 3);
    auto poster = CreateBookWorkspace("Poster");
    ColourSchemeThumbnails view(&db);
    view.Load(poster.get());
    EXPECT_EQ(Captions(view),
              (std::vector<std::string>{"Color Scheme 1", "Sunset", "Color Scheme 3"}));
    // Index 0 falls back to the numbered caption, index 1 to the name used as caption, and index 2
    // keeps its own description.
    const struct {
        int32_t index;
        const char* text;
    } texts[] = {{0, "Color Scheme 1"}, {1, "Sunset"}, {2, "Warm tones"}};
    for (const auto& expected : texts) {
        std::string text;
        EXPECT_TRUE(view.GetItemText(expected.index, text));
        EXPECT_EQ(text, expected.text) << expected.index;
    }
    // The book's own scheme is listed nowhere: the first is current.
    EXPECT_EQ(view.GetCurrent(), 0);
    std::string name;
    view.SetCurrent(2);
    EXPECT_TRUE(view.GetCurrentName(name));
    EXPECT_EQ(name, "Palette7") << "the record's name, not its caption";
}

// Covers the two refusals of ApplyScheme, each with its own message, and checks that neither
// changes the book's scheme or reaches the client.
TEST_P(SchemeRowsTest, ApplyingWhatTheBookCannotTakeChangesNothing) {
    // The numbers are those PaletteBrowser passes for an unknown scheme and for no selection; %s
    // takes the scheme's name.
    app.strings[15046] = "No colour scheme %s";
    app.strings[15047] = "No colour scheme chosen";
    auto poster = CreateBookWorkspace("Poster");
    std::string before;
    ASSERT_TRUE(poster->GetPalette().CurrentSchemeName(before).IsOk());
    FakeBrowserClient client;

    // Nothing listed: nothing highlighted.
    PaletteBrowser empty(poster.get(), &client, &db);
    empty.SetDocumentPalette(poster.get());
    EXPECT_FALSE(empty.CanApply());
    EXPECT_FALSE(empty.OnOK());

    // Listed, but not a scheme of the book's palette.
    AddScheme("Sunset", "", 1);
    // The new row is the only one listed, so it is highlighted at index 0. Its name differs from
    // the book's current scheme, which is enough for CanApply; only applying finds that the
    // palette lacks it.
    PaletteBrowser browser(poster.get(), &client, &db);
    browser.SetDocumentPalette(poster.get());
    EXPECT_TRUE(browser.CanApply());
    EXPECT_FALSE(browser.OnApply());

    // One box for each refused attempt, in the order they were made; the CanApply calls add none.
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[0].text, "No colour scheme chosen");
    EXPECT_EQ(app.boxes[1].text, "No colour scheme Sunset");
    EXPECT_EQ(app.boxes[1].kind, UT_MessageKind::Error);
    std::string after;
    ASSERT_TRUE(poster->GetPalette().CurrentSchemeName(after).IsOk());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(client.calls.empty());
}

QM_ODBC_BACK_ENDS(SchemeRowsTest);

} // namespace
