/*
 * Tests the layout browser against a sample content database: what it lists, which layout it
 * highlights, and what applying one does to the page, the undo history, the client and the
 * database log. The fixture opens the sample book and puts a browser on its first page; tests then
 * highlight an item through View, call OnApply or OnOK and compare. The query cache and the undo
 * history belong to the process, so the fixture resets both before each of its tests. The cursor's
 * walk has a test of its own on a book of empty sections.
 */
#include "lb/LayoutBrowser.h"

#include "Book/Articles/ArticleFlow.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "BrowserTesting/ViewCaptions.h"
#include "Utility/UT_UndoCommand.h"
#include "make_content/ContentCollection.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace cc = content_collection;

// Notes the pointer the person sees at each call the layout browser makes: "wait" while the
// wait cursor shows, "own" otherwise.
class PointerClient : public FakeBrowserClient {
public:
    bool ConfirmTextBrowserChanges() override {
        // Noted before the base class acts, so the entry shows the pointer as the call arrived.
        Note("ConfirmTextBrowserChanges");
        return FakeBrowserClient::ConfirmTextBrowserChanges();
    }
    int32_t RunImageFrameDialog() override {
        Note("RunImageFrameDialog");
        return FakeBrowserClient::RunImageFrameDialog();
    }
    void ClearSelection() override {
        Note("ClearSelection");
        FakeBrowserClient::ClearSelection();
    }
    void BookStructureChanged() override {
        Note("BookStructureChanged");
        FakeBrowserClient::BookStructureChanged();
    }
    void SetModified() override {
        Note("SetModified");
        FakeBrowserClient::SetModified();
    }
    void Note(const std::string& call) {
        // overrideCursor is null while no override is set, which counts as the person's own
        // pointer.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        pointers.push_back(
            call + (cursor != nullptr && cursor->shape() == Qt::WaitCursor ? " wait" : " own"));
    }
    std::vector<std::string> pointers;
};

// The sample's cover page offers, at page position 1 of its page set, its own two page frames
// ("Layout", section Cover) and the first inside page's layout; its alternative covers are
// sections of a page set of their own, published in the book.
class LayoutBrowserTest : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        // GTEST_SKIP and a fatal failure in the base only leave the base's SetUp, so without this
        // check the code below would still run.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A key left by an earlier test could match this book and page and upset the query counts.
        ResetLayoutQueryCacheForTesting();
        UT_ResetUndoHistoryForTesting();
        app.strings[15095] = "The layout %s could not be placed";
        book = OpenDesign("Garden Newsletter");
        ASSERT_NE(book, nullptr);
        browser = std::make_unique<LayoutBrowser>(book.get(), 1, &client, &db);
        browser->ConnectParts();
    }
    void TearDown() override {
        // The browser's cursor holds a reference to the book, so the browser goes first.
        browser.reset();
        book.reset();
        UT_ResetUndoHistoryForTesting();
        SampleContentTest::TearDown();
    }

    ThumbnailView& View() { return *browser->GetItemList()->GetThumbnailView(); }
    std::vector<std::string> Captions() { return ::Captions(View()); }
    size_t Queries() {
        // Takes the log away, so each call counts only the statements since the last one.
        const std::vector<std::string> statements = TakeLog();
        // Each item's section name is looked up too; the list's own query names page children.
        return static_cast<size_t>(
            std::count_if(statements.begin(), statements.end(), [](const std::string& sql) {
                return sql.find("PageItem.ItemType = 5") != sql.npos;
            }));
    }
    Page& Cover() { return *book->GetPage(1); }
    std::string CoverSection() { return Cover().GetBundle()->GetName(); }
    // The cover becomes an alternative cover, as after an earlier switch.
    void PlaceAlternativeCover() {
        BookHost::ArticleList leftovers;
        const ArticleFlow drop;
        ASSERT_TRUE(Cover().InsertSectionByName("_AltCover Photo Top", leftovers, drop).IsOk());
        // The section was changed without the browser's knowledge; a fresh walk makes it list the
        // alternative's layouts.
        browser->SetSection(book.get(), 1, &client);
    }
    // Something to undo, to see whether a switch keeps the history.
    void RecordAnEdit() { new UT_UndoCommand("Typing"); }

    PointerClient client;
    std::unique_ptr<BookWorkspace> book;
    std::unique_ptr<LayoutBrowser> browser;
};

TEST_P(LayoutBrowserTest, ListsThePagesLayoutsWithItsOwnHighlighted) {
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Layout 1", "Layout 2", "Inside layout"}));
    EXPECT_EQ(View().GetCurrent(), 0) << "section Cover, its first page frame";
    std::string text;
    EXPECT_TRUE(View().GetItemText(1, text));
    EXPECT_EQ(text, "Layout 2") << "a description beginning with Section gives the caption";
    EXPECT_TRUE(View().GetItemText(2, text));
    EXPECT_EQ(text, "An inside page");
    EXPECT_FALSE(browser->CanApply());
    std::string title;
    browser->GetTitle(title);
    EXPECT_EQ(title, "Layouts");
    // OK on the page's own layout changes nothing and closes the frame.
    EXPECT_TRUE(browser->OnOK());
    EXPECT_TRUE(client.calls.empty());
    // Set-up, captions and OK together needed the list query once.
    EXPECT_EQ(Queries(), 1u);
}

TEST_P(LayoutBrowserTest, SwitchingWithinTheSectionChangesOnlyTheFrameIndex) {
    // Kept to compare pointers later: the same bundle object shows that no section was replaced.
    PageBundle* section = Cover().GetBundle();
    RecordAnEdit();
    View().SetCurrent(1);
    EXPECT_TRUE(browser->CanApply());
    // Drops what set-up logged, so the count below covers the switch alone.
    TakeLog();
    EXPECT_TRUE(browser->OnApply());
    EXPECT_EQ(Cover().IndexOfCurrentFrame(), 1);
    EXPECT_EQ(Cover().GetBundle(), section);
    EXPECT_TRUE(CanUndo()) << "the history stays";
    // Neither the image-frame dialog nor ClearSelection appears; both belong to replacing an
    // alternate section.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"ConfirmTextBrowserChanges",
                                                      "BookStructureChanged", "SetModified"}));
    // The same page set and position: no new query, the new layout highlighted.
    EXPECT_EQ(Queries(), 0u);
    EXPECT_EQ(View().GetCurrent(), 1);
    EXPECT_FALSE(browser->CanApply());

    // A layout of another section, while the cover is no alternate: its frame place only.
    View().SetCurrent(2);
    EXPECT_TRUE(browser->OnOK());
    // "Inside layout" stands at position 1, so the frame goes from 1 back to 0.
    EXPECT_EQ(Cover().IndexOfCurrentFrame(), 0);
    EXPECT_EQ(Cover().GetBundle(), section);
    EXPECT_EQ(CoverSection(), cc::kCoverSectionName);
    EXPECT_TRUE(CanUndo());
}

TEST_P(LayoutBrowserTest, SwitchingAnAlternateSectionReplacesIt) {
    PlaceAlternativeCover();
    // The title of the alternative's section names another page set, so the list changes with it.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Cover Photo Top", "Cover Photo Bottom"}));
    EXPECT_EQ(View().GetCurrent(), 0);
    RecordAnEdit();
    View().SetCurrent(1);

    // Refused in the image-frame dialog: nothing changes.
    client.dialogResult = 2;
    // Only a dialog result of 1 goes on; 2 returns before the selection, the section or the
    // history is touched.
    EXPECT_FALSE(browser->OnApply());
    EXPECT_EQ(CoverSection(), "_AltCover Photo Top");
    EXPECT_TRUE(CanUndo());

    client.dialogResult = 1;
    client.calls.clear();
    EXPECT_TRUE(browser->OnApply());
    EXPECT_EQ(CoverSection(), "_AltCover Photo Bottom");
    // Still three pages: the new section took the old one's place and was not added beside it.
    EXPECT_EQ(book->GetPageCount(), 3u);
    EXPECT_FALSE(CanUndo()) << "the history named the section that went";
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"ConfirmTextBrowserChanges", "RunImageFrameDialog",
                                        "ClearSelection", "BookStructureChanged", "SetModified"}));
    EXPECT_EQ(View().GetCurrent(), 1) << "the new section's layout highlighted";
    EXPECT_FALSE(browser->CanApply());
    EXPECT_TRUE(app.boxes.empty());
}

// A switch shows the wait cursor while the page changes, both within a section and to another
// one; the client's questions are answered with the person's own pointer, which is theirs again
// after.
TEST_P(LayoutBrowserTest, SwitchingShowsTheWaitCursorButNotOverQuestions) {
    View().SetCurrent(1);
    ASSERT_TRUE(browser->OnApply());
    EXPECT_EQ(client.pointers,
              (std::vector<std::string>{"ConfirmTextBrowserChanges own",
                                        "BookStructureChanged wait", "SetModified wait"}));
    // The wait cursor ended with ApplyLayout, leaving no override behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    PlaceAlternativeCover();
    View().SetCurrent(1);
    client.pointers.clear();
    ASSERT_TRUE(browser->OnApply());
    EXPECT_EQ(client.pointers,
              (std::vector<std::string>{"ConfirmTextBrowserChanges own", "RunImageFrameDialog own",
                                        "ClearSelection wait", "BookStructureChanged wait",
                                        "SetModified wait"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(LayoutBrowserTest, AFailedReplacementKeepsEverythingAndSaysSo) {
    PlaceAlternativeCover();
    // The list was read before this, so it still offers the section that can no longer be
    // inserted.
    ASSERT_TRUE(book->DeletePublishedBundle("_AltCover Photo Bottom").IsOk());
    RecordAnEdit();
    View().SetCurrent(1);
    client.calls.clear();
    EXPECT_FALSE(browser->OnApply());
    EXPECT_EQ(CoverSection(), "_AltCover Photo Top");
    EXPECT_TRUE(CanUndo());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
    // The message carries the section's name, with its prefix, not the caption from the list.
    EXPECT_EQ(app.boxes[0].text, "The layout _AltCover Photo Bottom could not be placed");
    // ApplyLayout stops after clearing the selection, so the client never hears
    // BookStructureChanged or SetModified.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"ConfirmTextBrowserChanges",
                                                      "RunImageFrameDialog", "ClearSelection"}));
    EXPECT_EQ(View().GetCurrent(), 1) << "the list stays as it was";
}

TEST_P(LayoutBrowserTest, TheTextBrowserMayKeepThePage) {
    View().SetCurrent(1);
    client.textBrowserFree = false;
    // The question is put before anything changes, so the cover still has its first frame.
    EXPECT_FALSE(browser->OnOK());
    EXPECT_EQ(Cover().IndexOfCurrentFrame(), 0);
}

TEST_P(LayoutBrowserTest, ThePaneWalksThePagesAndTheListFollows) {
    auto& pane = static_cast<InstructionsPane&>(*browser->GetPane());
    EXPECT_EQ(pane.GetCount(), 3);
    EXPECT_EQ(pane.GetCurrent(), 1);
    TakeLog();
    const struct {
        int32_t page;
        std::vector<std::string> captions;
        int32_t current;
        size_t queries;
    } steps[] = {
        // The first inside page stands at the same position of the same page set.
        {2, {"Layout 1", "Layout 2", "Inside layout"}, 2, 0},
        {3, {"Inside layout"}, 0, 1},
        {1, {"Layout 1", "Layout 2", "Inside layout"}, 0, 1},
    };
    // Page 2 has the same group and position as page 1, so only the highlight moves, from 0 to 2.
    // Page 3 has another key. Going on from 3 wraps to page 1 and asks again, as the cache holds
    // just the last query.
    for (const auto& step : steps) {
        pane.Next();
        EXPECT_EQ(pane.GetCurrent(), step.page);
        EXPECT_EQ(client.calls.back(), "GoToPage " + std::to_string(step.page));
        EXPECT_EQ(Captions(), step.captions) << step.page;
        EXPECT_EQ(View().GetCurrent(), step.current) << step.page;
        EXPECT_EQ(Queries(), step.queries) << step.page;
    }
}

TEST_P(LayoutBrowserTest, AnAlternateIsATitleBeginningWithTheAltPrefixInAnyCase) {
    PageBundle& section = *Cover().GetBundle();
    LayoutPageCursor cursor(*book, 1);
    // The prefix needs no word end after it, so "_aLtx" counts, while "Alt" fails for want of the
    // underscore.
    const struct {
        const char* title;
        bool alternate;
    } cases[] = {{"_Alt Layouts", true},  {"_ALT", true}, {"_aLtx", true},
                 {"XAlt Layouts", false}, {"Alt", false}, {"Pages", false}};
    for (const auto& c : cases) {
        // The cursor reads the title afresh on each call, so one cursor serves all the cases.
        section.SetTitle(c.title);
        EXPECT_EQ(cursor.IsAlternate(), c.alternate) << c.title;
    }
    // No title: never an alternate, whatever the name.
    section.SetTitle("");
    section.SetName("_AltCover");
    EXPECT_FALSE(cursor.IsAlternate());
    EXPECT_EQ(cursor.GroupName(), "_AltCover") << "the name stands for the title";
}

TEST_P(LayoutBrowserTest, ABookWithoutPagesHasNoLayouts) {
    // Has the sample's title, so the empty list comes from the missing pages and not from an
    // unknown book.
    auto empty = CreateBookWorkspace("Garden Newsletter");
    ASSERT_EQ(empty->GetPageCount(), 0u);
    browser->SetSection(empty.get(), 1, &client);
    EXPECT_EQ(View().GetCount(), 0);
    EXPECT_FALSE(browser->CanApply());
    // With no pages ApplyLayout returns true before it asks the client anything.
    EXPECT_TRUE(browser->OnOK());
    EXPECT_TRUE(client.calls.empty());
}

// Gives the TEST_P tests above their parameters; gtest runs none of them without an instantiation.
QM_ODBC_BACK_ENDS(LayoutBrowserTest);

TEST(LayoutPageCursor, StartsThenWalksEveryPageAndWraps) {
    auto book = CreateBookWorkspace("Walk");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(book->CreateEmptyBundle({PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
    }
    ASSERT_EQ(book->GetPageCount(), 3u);
    // Starts in the middle, so that wrapping to page 1 and coming back to the start are separate
    // steps.
    LayoutPageCursor cursor(*book, 2);
    std::vector<std::pair<int32_t, bool>> walk;
    // Five steps over three pages go one past the return, which shows that the walk continues
    // after false.
    for (int i = 0; i < 5; ++i) {
        const bool away = cursor.Advance();
        walk.emplace_back(cursor.PageNumber(), away);
    }
    EXPECT_EQ(walk, (std::vector<std::pair<int32_t, bool>>{
                        {2, true}, {3, true}, {1, true}, {2, false}, {3, true}}));
}

} // namespace
