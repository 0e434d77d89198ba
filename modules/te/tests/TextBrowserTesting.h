/*
 * Joins a TextBrowser to three in-memory frames so that tests can drive it without a real
 * document. SetUp fills the style table and the frames, Open puts a stepper over the frames and
 * gives it to a new browser together with the client, and the test then acts through the browser
 * or its editor. The client answers from public settings and logs calls in public lists and
 * counters, which the tests read afterwards. The stepper and the texts point at one shared style
 * table, so TearDown drops the browser and the texts before the table.
 */
#pragma once

// A book of text frames for the text browser's tests: frames with or without text on pages, the
// walk over them, and a client that records what the browser asked of the book.

#include "FileStorage/ObjectRegistry.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "UtilityTesting/FakeApplication.h"
#include "r2t/RtfLibraryFiles.h"
#include "te/TextBrowser.h"
#include "te/TextBrowserClient.h"
#include "te/TextFrameStepper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace text_browser_testing {

// Owns its text; a null text stands for a frame that has none. Read and Write report success
// without touching the stream, so nothing of the frame is stored.
class FakeFrame : public PersistentObject {
public:
    UT_TypedError Read(coll::BinaryInStream&) override { return UT_TypedError::Ok(); }
    UT_TypedError Write(coll::BinaryOutStream&, bool) override { return UT_TypedError::Ok(); }

    std::unique_ptr<Text> text;
    int32_t page = 1;
};

// The cast is unchecked and the result is dereferenced at once, so the text must carry an
// attribute list of this kind.
inline StyleAttributeList& RunsOf(Text& text) {
    return *static_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId));
}

// The offset counts from the start of the text and is turned into a position in that same text
// before the style is looked up.
inline std::string StyleAt(Text& text, int64_t offset) {
    return RunsOf(text).StyleNameAt(text.PositionAt(offset));
}

// Walks the frames as a ring. It holds plain pointers and owns neither the frames nor the table,
// so both must outlive it.
class FakeStepper : public TextFrameStepper {
public:
    FakeStepper(std::vector<FakeFrame*> frames, StyleTable* table)
        : frames_(std::move(frames)), table_(table) {}

    PersistentObject* CurrentFrame() override { return Frame(); }
    Text* CurrentText() override { return Frame() != nullptr ? Frame()->text.get() : nullptr; }
    // Sets the table on the text's runs before the frame takes the text over, so that their style
    // names belong to this book's table. The frame's former text is destroyed. Needs a current
    // frame and a text that is not null.
    void GiveText(std::unique_ptr<Text> text) override {
        RunsOf(*text).SetTable(table_);
        Frame()->text = std::move(text);
    }
    StyleTable* FrameStyleTable() override { return table_; }
    void UpdateFlow() override { ++flowUpdates; }
    // Pages count from 1, so 0 can stand for a book without frames.
    int32_t PageIndex() override { return Frame() != nullptr ? Frame()->page : 0; }
    bool Advance() override {
        // Without this test the remainder below would divide by zero.
        if (frames_.empty()) {
            return false;
        }
        // With three frames, index 2 goes to (2 + 1) % 3 = 0, back to the first. A walk therefore
        // has no end of its own; the caller has to notice when it has come round.
        at_ = (at_ + 1) % frames_.size();
        return true;
    }
    // Frames are matched by address. When the frame is not in the book, the current place stays as
    // it was.
    bool SeekTo(PersistentObject* frame) override {
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (frames_[i] == frame) {
                at_ = i;
                return true;
            }
        }
        return false;
    }
    int32_t ItemCount() override { return static_cast<int32_t>(frames_.size()); }
    // The index counted from 1: the third frame, at index 2, answers 3.
    int32_t Round() override { return static_cast<int32_t>(at_) + 1; }

    int flowUpdates = 0;

private:
    // Null for an empty book, which is what lets CurrentFrame, CurrentText and PageIndex answer
    // without indexing an empty vector.
    FakeFrame* Frame() const { return frames_.empty() ? nullptr : frames_[at_]; }

    std::vector<FakeFrame*> frames_;
    StyleTable* table_;
    size_t at_ = 0;
};

// Stands in for the browser's owner without showing anything. The answers that matter to tests
// come from the settings below, while the rest are fixed; calls are logged even when the answer is
// a refusal.
class FakeClient : public TextBrowserClient {
public:
    struct Applied {
        PersistentObject* frame;
        std::unique_ptr<Text> text;
    };
    struct Selected {
        PersistentObject* item;
        int32_t page;
        bool notify;
    };

    void GoToPage(int32_t page) override { pagesGoneTo.push_back(page); }
    int32_t GetCurrentPage() override { return currentPage; }
    // Just one page counts as shown, the same one that GetCurrentPage answers.
    bool IsPageShown(int32_t page) override { return page == currentPage; }
    bool SelectItemOnPage(PersistentObject* item, int32_t page, bool notify) override {
        selected.push_back({item, page, notify});
        return true;
    }
    bool UpdateItemInBook(PersistentObject* item) override {
        updatedInBook.push_back(item);
        return bookHoldsFrames;
    }
    bool UpdateItemOnPage(PersistentObject* item, int32_t page) override {
        updated.emplace_back(item, page);
        // With framesOnPage 0 each page is accepted; with 2, an update for page 2 succeeds and one
        // for page 1 is refused. The call has been logged either way.
        return framesOnPage == 0 || page == framesOnPage;
    }
    PersistentObject* GetCurrentItem() override { return nullptr; }
    bool HasPageEntry(PersistentObject*, int32_t) override { return true; }
    void ItemsChanged() override {}
    void PagesChanged() override { ++pagesChanged; }
    void BookStructureChanged() override {}
    void ClearSelection() override {}
    void SetModified() override { ++modifiedMarks; }
    int32_t RunImageFrameDialog() override { return 0; }
    UT_TypedError ApplyText(UT_TypedError& status, PersistentObject*, const std::string&) override {
        status = UT_TypedError::Ok();
        return status;
    }
    UT_TypedError ApplyImage(UT_TypedError& status, PersistentObject*, Image*) override {
        status = UT_TypedError::Ok();
        return status;
    }
    bool IsBusy() override { return false; }
    int32_t InsertLayout(const std::string&) override { return 1; }
    bool ConfirmTextBrowserChanges() override { return true; }
    std::string GetDocumentPath() override { return std::string(); }

    // Takes the text over and keeps it with its frame's address; the frame's own text is not
    // changed here. Entries stay until TearDown clears them, so a test may read them after the
    // browser has gone.
    UT_TypedError ApplyStyledText(PersistentObject* frame, std::unique_ptr<Text> text) override {
        applied.push_back({frame, std::move(text)});
        return UT_TypedError::Ok();
    }
    bool CanModifyStyle() override { return canModifyStyle; }
    bool ApplyStyleFromBrowser(const std::string& title, const std::string& name,
                               const std::function<void()>& applied) override {
        // Logged as "title - name" before the sheet runs, so an edit that ends in Cancel is logged
        // too.
        styleEdits.push_back(title + " - " + name);
        // A test that sets no sheet gets false, the same answer as Cancel; calling an empty
        // std::function would throw.
        return editStyle && editStyle(name, applied);
    }

    int32_t currentPage = 1;
    // The page whose entries the frames are (0: every page's), and whether the book holds
    // them at all.
    int32_t framesOnPage = 0;
    bool bookHoldsFrames = true;
    std::vector<PersistentObject*> updatedInBook;
    int pagesChanged = 0;
    bool canModifyStyle = true;
    // The sheet: changes the style, may apply it now (`applied`), answers OK or Cancel.
    std::function<bool(const std::string&, const std::function<void()>& applied)> editStyle;
    std::vector<Applied> applied;
    std::vector<Selected> selected;
    std::vector<int32_t> pagesGoneTo;
    std::vector<std::pair<PersistentObject*, int32_t>> updated;
    std::vector<std::string> styleEdits;
    int modifiedMarks = 0;
};

// A book of three text frames: the first without text on page 1, the second with a heading and
// a body paragraph on page 1, the third on page 2. Its style table holds "Normal", "Heading"
// (bold) and the modifier "Emphasis".
class TextBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        // The reader's map files are found from the source folder; without the variable the path
        // starts at the working directory, as "./modules/r2t/maps".
        const char* top = std::getenv("QM_SOURCE_DIR");
        SetReaderLibraryFolder(std::string(top != nullptr ? top : ".") + "/modules/r2t/maps");
        auto* table = new StyleTable();
        table->SetOwned(true);
        table_.AssignPointer(table);
        AddStyle("Normal", kParagraphCategory);
        AddStyle("Heading", kParagraphCategory)->SetLong(style_attr::FontWeight, 700);
        AddStyle("Emphasis", kModifierCategory);
        // Offsets count UTF-16 units: the heading takes 0 to 2 and the line break 3, so the body
        // starts at 4.
        frames_[1].text = MakeText(u"見出し\nbody", {{0, "Heading"}, {4, "Normal"}});
        frames_[2].text = MakeText(u"third", {{0, "Normal"}});
        frames_[2].page = 2;
        app_.strings[TextBrowser::kSaveQuestion] = "Save the changes to the text?";
        app_.strings[TextBrowser::kInstructions] = "Edit the sample text";
    }
    // The order matters. The browser goes first, since its stepper points at the frames and the
    // table; then the texts, both the frames' and those the client was given, since their runs
    // refer to the table; the table reference is let go after them. The process-wide library
    // folder, registry and default style are reset last, so the next test starts afresh.
    void TearDown() override {
        browser_.reset();
        for (FakeFrame& frame : frames_) {
            frame.text.reset();
        }
        client_.applied.clear();
        table_.AssignPointer(nullptr);
        SetReaderLibraryFolder("");
        ObjectRegistry::ResetAllForTest();
        ReleaseDefaultStyle();
    }

    Style* AddStyle(const std::string& name, std::string_view category) {
        auto style = std::make_unique<Style>(name, table_.Get(), "");
        style->AddCategory(category);
        // The table takes the style over; the pointer returned is for setting further attributes,
        // as SetUp does for "Heading".
        return table_.Get()->Styles().Insert(std::move(style));
    }
    std::unique_ptr<Text> MakeText(std::u16string_view chars,
                                   const std::vector<std::pair<int64_t, std::string>>& runs) {
        auto text = std::make_unique<Text>(chars);
        // The table is set before the runs are added, because they refer to styles by name.
        RunsOf(*text).SetTable(table_.Get());
        for (const auto& [offset, name] : runs) {
            RunsOf(*text).AddReference(text->PositionAt(offset), name);
        }
        return text;
    }
    // The browser on the frames, starting at the one given, connected as its frame would (or,
    // when `connect` is false, left for a frame to connect).
    TextBrowser& Open(size_t start = 0, bool connect = true) {
        auto stepper = std::make_unique<FakeStepper>(
            std::vector<FakeFrame*>{&frames_[0], &frames_[1], &frames_[2]}, table_.Get());
        // Kept before the stepper moves into the browser. The pointer is good only while this
        // browser lives; another Open replaces both.
        stepper_ = stepper.get();
        // Done before the browser is made, so that it finds the chosen frame current from the
        // start.
        stepper->SeekTo(&frames_[start]);
        browser_ = std::make_unique<TextBrowser>(std::move(stepper), &client_);
        if (connect) {
            browser_->ConnectParts();
        }
        return *browser_;
    }
    RichTextEditView& Editor() { return browser_->ItemList().Editor(); }
    std::u16string EditorText() { return Editor().GetText()->ToString(); }
    void Type(std::u16string_view chars) { Editor().InsertText(Text(chars)); }

    FakeApplication app_;
    VirtualRef<StyleTable> table_;
    FakeFrame frames_[3];
    FakeClient client_;
    FakeStepper* stepper_ = nullptr;
    // Declared last and so destroyed first, ahead of the client and the frames it works on.
    std::unique_ptr<TextBrowser> browser_;
};

} // namespace text_browser_testing
