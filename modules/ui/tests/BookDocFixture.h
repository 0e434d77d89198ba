#pragma once

// The book document's test fixture: a document over a fake application, with a recording view
// and frame, no default printer, sections published into the book to insert, and the book's
// pages spelt as "A1 A2 B1" (each page's section and the page's place in it).

#include "ui/document/UI_BookDoc.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sets/PageFrameSet.h"
#include "Book/Sets/SetRef.h"
#include "BookTesting/BookPages.h"
#include "FileStorage/FileName.h"
#include "Graphic/Palette.h"
#include "Text/Text.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace doctest {

struct RecordingView : UI_DocumentView {
    void OnUpdate(UI_DocumentView*, int32_t hint, const void* object) override {
        hints.push_back(hint);
        objects.push_back(object);
    }
    std::vector<int32_t> hints;
    std::vector<const void*> objects;
};

// Answers as scripted and records what the document asked.
struct RecordingFrame : UI_BookDocFrame {
    void ShowPagePosition(int32_t current, int32_t count) override {
        positions.emplace_back(current, count);
    }
    std::optional<std::string> ChooseSavePath(const std::string& proposed, std::string_view,
                                              std::string_view filter) override {
        proposedPaths.push_back(proposed);
        filters.emplace_back(filter);
        if (savePaths.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
    std::optional<std::string> ChooseSectionName(const std::vector<std::string>& names) override {
        offeredNames = names;
        return sectionName;
    }
    std::optional<std::string> AskText(uint32_t, uint32_t, const std::string&) override {
        if (texts.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> text = texts.front();
        texts.pop_front();
        return text;
    }
    void BookSavedAs(const std::string& path) override { savedAs.push_back(path); }
    bool PrintServerConnected() override { return printServer; }
    bool PrintServerHoldsJobs() override { return printJobs; }
    void ReleasePrintJobs() override { ++releasedJobs; }

    std::vector<std::pair<int32_t, int32_t>> positions;
    std::vector<std::string> proposedPaths;
    std::vector<std::string> filters;
    std::vector<std::string> savedAs;
    std::deque<std::optional<std::string>> savePaths;
    std::vector<std::string> offeredNames;
    std::optional<std::string> sectionName;
    std::deque<std::optional<std::string>> texts;
    bool printServer = false;
    bool printJobs = false;
    int releasedJobs = 0;
};

struct NoPrinters : WU_PrinterQuery {
    UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia&) override {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
    }
};

using book_testing::SpeltPages;

class BookDocFixture : public testing::Test {
protected:
    void SetUp() override {
        RegisterBookKinds();
        UT_ResetUndoHistoryForTesting();
        app.LoadBuiltInStrings();
        MakeDocument({});
    }

    void TearDown() override {
        doc.reset();
        UT_ResetUndoHistoryForTesting();
    }

    void MakeDocument(UI_DocumentModes modes) {
        doc.reset();
        doc = std::make_unique<UI_BookDoc>(modes, &printers);
        doc->SetFrame(&frame);
        doc->AddView(&view);
        ASSERT_TRUE(doc->OnNewDocument());
        view.hints.clear();
        view.objects.clear();
    }

    BookWorkspace& Book() { return *doc->GetWorkspace(); }
    std::string Pages() { return SpeltPages(Book()); }

    // A section of `pages` empty pages published under the name, for inserting.
    void Publish(const std::string& name, int pages) {
        auto* section = new PageBundle(name);
        for (int i = 0; i < pages; ++i) {
            auto* set = new PageFrameSet;
            set->AddFrame(*new PageFrame, -1);
            section->AddFrameSet(*set, -1);
        }
        ASSERT_TRUE(Book().Publish(*section).IsOk());
    }

    // Copies of published sections at the end of the book, each published first with its pages.
    void Place(std::initializer_list<std::pair<const char*, int>> sections) {
        for (const auto& [name, pages] : sections) {
            Publish(name, pages);
            ASSERT_TRUE(doc->InsertBundleAt(name, {PagePlacement::kNoPage, PagePlacement::AtEnd}));
        }
        view.hints.clear();
    }

    // A section "A" at the end of the book whose one page shows the story "story" of article
    // "Main", holding `text`, through a text frame; the frame, as the browsers name the story.
    TextFrameItem* PlaceStory(std::u16string_view text) {
        auto* section = new PageBundle("A");
        auto* set = new PageFrameSet;
        auto* pageFrame = new PageFrame;
        EXPECT_TRUE(pageFrame->AddFlow(std::make_unique<PageFlowEntry>("story")).IsOk());
        auto* frameItem = new TextFrameItem;
        EXPECT_TRUE(pageFrame->AddFrameToFlowByName(*frameItem, "story", -1).IsOk());
        set->AddFrame(*pageFrame, -1);
        SetRef& ref = *new SetRef(*set);
        ref.SetFileNameAndId(FileName("/books/placed-story.qmk"), 700);
        EXPECT_TRUE(section->AddSetRef(ref, -1).IsOk());
        auto article = std::make_unique<ArticleEntry>("Main");
        auto flow = std::make_unique<ArticleFlowEntry>("story");
        EXPECT_TRUE(flow->AddFlowPair(ref, "story", -1).IsOk());
        EXPECT_TRUE(flow->SetText(std::make_unique<Text>(std::u16string(text))).IsOk());
        EXPECT_TRUE(article->AddFlow(std::move(flow)).IsOk());
        EXPECT_TRUE(section->AddArticle(std::move(article)).IsOk());
        EXPECT_TRUE(
            Book().InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
        doc->UpdatePageCount();
        doc->SetCurrentPage(doc->GetPageCount());
        return frameItem;
    }
    // The story PlaceStory made, while its section stands first in the book.
    ArticleFlowEntry* PlacedStory() {
        BundleInst& sections = *Book().GetSections();
        PageBundle* section = sections.GetCount() > 0 ? sections.At(0) : nullptr;
        if (section == nullptr || section->GetName() != "A") {
            return nullptr;
        }
        return section->GetArticles().At(0)->FindFlow("story");
    }

    std::string PathOf(std::string_view name) const {
        return folder.Path() + "/" + std::string(name);
    }

    FakeApplication app;
    test_support::TempFolder folder;
    NoPrinters printers;
    RecordingView view;
    RecordingFrame frame;
    std::unique_ptr<UI_BookDoc> doc;
};

} // namespace doctest
