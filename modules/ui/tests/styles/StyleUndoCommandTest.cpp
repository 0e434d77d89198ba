// The undo of a style table change around the selected item: what it puts back, what it keeps,
// its redo, and when it does nothing.

#include "ui/document/UI_ViewDocument.h"
#include "ui/styles/UI_ItemStyleSheets.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_StyleInspectorContext.h"
#include "ui/styles/UI_StyleTableWnd.h"
#include "ui/styles/UI_StyleUndoCommand.h"
#include "ui/views/UI_PageView.h"

#include "BookDocFixture.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "Shape/Shape.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"
#include "Utility/UT_JobQueue.h"
#include "WindowsUtility/DeviceMetrics.h"

#include <QLineEdit>

#include <algorithm>
#include <map>

namespace {

using namespace doctest;

class StyleUndoCommandTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        Place({{"A", 2}});
        shape_ = new ShapeItem(std::make_unique<RectangleShape>(1000.0, 1000.0, 1000.0, 1000.0));
        ASSERT_TRUE(doc->GetPage(1)->GetPageFrame()->AddItem(*shape_).IsOk());
        doc->SetCurrentPage(1);
        doc->SelectItem(shape_);
        for (const auto& [name, value] : {std::pair{"Body", 1}, {"Caption", 1}}) {
            AddStyle(*Book().GetStyleTable(), name, value);
        }
    }

    std::unique_ptr<UI_PageView> MakeView() {
        auto view = std::make_unique<UI_PageView>(0, doc->ViewDocument(), queue_);
        view->SetScreenMetrics(
            DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
        view->resize(200, 280);
        view->show();
        view->OnUpdate(ui_hint::kPageChanged, nullptr);
        return view;
    }
    static void AddStyle(StyleTable& table, const std::string& name, int16_t value) {
        auto style = std::make_unique<Style>(name, nullptr, "");
        style->SetShort(1292, value);
        (void)table.Styles().Insert(std::move(style));
    }
    // The table's styles that carry a test value, "name=value" in name order (the book's own
    // styles carry none).
    static std::string Spelt(const StyleTable& table) {
        std::map<std::string, int16_t> values;
        for (const auto& [name, style] : table.Styles()) {
            int16_t value = 0;
            if (style->GetShort(1292, value)) {
                values[name] = value;
            }
        }
        std::string text;
        for (const auto& [name, value] : values) {
            text += name + "=" + std::to_string(value) + " ";
        }
        return text;
    }

    ShapeItem* shape_ = nullptr;
    UT_JobQueue queue_;
};

// Undo restores the styles the capture held, keeps a style added after it, and records the
// tables as they were for the redo, which puts the edit back.
TEST_F(StyleUndoCommandTest, UndoRestoresTheCapturedStylesAndKeepsThoseAddedSince) {
    std::unique_ptr<UI_PageView> view = MakeView();
    StyleTable& book = *Book().GetStyleTable();
    StyleTable* own = shape_->GetStyleTableRef().Get();
    ASSERT_NE(own, nullptr);
    AddStyle(*own, "Frame", 5);
    auto* command = new UI_StyleUndoCommand("Replace Style", *doc);
    EXPECT_EQ(command->ItemGuid(), shape_->GetGuid());
    EXPECT_EQ(command->Page(), 1);
    ASSERT_NE(command->BookTable(), nullptr);

    AddStyle(book, "Body", 2);
    (void)book.Styles().Remove("Caption");
    AddStyle(book, "Added", 3);
    AddStyle(*own, "Frame", 6);
    AddStyle(*own, "_Item Style", 4);
    doc->SetCurrentPage(2);
    this->view.hints.clear();

    // Undo goes back to the page the command was made on and finds the item's box there.
    UndoLastCommand();
    EXPECT_EQ(doc->GetCurrentPage(), 1);
    EXPECT_EQ(Spelt(book), "Added=3 Body=1 Caption=1 ");
    EXPECT_EQ(Spelt(*own), "Frame=5 _Item Style=4 ");
    EXPECT_EQ(doc->GetSelectedItem(), shape_);
    const std::vector<int32_t>& hints = this->view.hints;
    EXPECT_NE(std::find(hints.begin(), hints.end(), ui_hint::kPageContent), hints.end());
    EXPECT_NE(std::find(hints.begin(), hints.end(), ui_hint::kViewMode), hints.end());
    EXPECT_TRUE(doc->IsModified());

    // The redo held the tables as they were before the undo: Body goes back to 2; Caption,
    // which that copy does not name, stays.
    ASSERT_TRUE(CanRedo());
    RedoLastCommand();
    EXPECT_EQ(Spelt(book), "Added=3 Body=2 Caption=1 ");
    EXPECT_TRUE(CanUndo());
}

// A text frame whose story stands in its section's article: the story's table is captured by
// the story's names and restored with the others; once the story is gone, undo does nothing.
TEST_F(StyleUndoCommandTest, TheStorysTableIsFoundByItsNames) {
    PageFrame& page = *doc->GetPage(1)->GetPageFrame();
    PageItemInterface* frame = CreateTextFrameItem().release();
    ASSERT_TRUE(frame->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
    ASSERT_TRUE(page.AddItem(*frame).IsOk());
    ASSERT_TRUE(page.AddFlow(CreatePageFlowEntry("story")).IsOk());
    ASSERT_TRUE(page.FindFlow("story")->AddItem(*frame->GetPageItem(), -1).IsOk());
    PageBundle& section = *doc->GetSectionOfPage(1);
    auto article = std::make_unique<ArticleEntry>("Main");
    ArticleEntry* main = article.get();
    auto owned = std::make_unique<ArticleFlowEntry>("story");
    ArticleFlowEntry* story = owned.get();
    ASSERT_TRUE(article->AddFlow(std::move(owned)).IsOk());
    ASSERT_TRUE(section.AddArticle(std::move(article)).IsOk());
    page.FindFlow("story")->SetArticleFlow(story);
    ASSERT_TRUE(story->AddStyle(std::make_unique<Style>("Quote", nullptr, "")).IsOk());
    StyleTable& told = *story->GetStyleTable().Get();
    AddStyle(told, "Quote", 1);
    doc->SelectItem(frame);
    std::unique_ptr<UI_PageView> view = MakeView();

    for (bool storyStays : {true, false}) {
        SCOPED_TRACE(storyStays);
        auto* command = new UI_StyleUndoCommand("Replace Style", *doc);
        EXPECT_EQ(command->FlowNames().section, section.GetName());
        EXPECT_EQ(command->FlowNames().article, "Main");
        EXPECT_EQ(command->FlowNames().flow, "story");
        ASSERT_NE(command->FlowTable(), nullptr);
        AddStyle(told, "Quote", 2);
        if (!storyStays) {
            main->SetName("Elsewhere");
        }
        UndoLastCommand();
        EXPECT_EQ(Spelt(told), storyStays ? "Quote=1 " : "Quote=2 ");
        EXPECT_EQ(CanRedo(), storyStays);
        ClearUndoHistory();
    }
}

// Without a page view showing the item there is nothing to undo into: the tables stay and no
// redo is made.
TEST_F(StyleUndoCommandTest, UndoWithoutAViewOfTheItemDoesNothing) {
    StyleTable& book = *Book().GetStyleTable();
    new UI_StyleUndoCommand("Replace Style", *doc);
    AddStyle(book, "Body", 2);
    UndoLastCommand();
    EXPECT_EQ(Spelt(book), "Body=2 Caption=1 ");
    EXPECT_FALSE(CanRedo());
}

// An item's own styles edited in the style table window and in the item's sheet, then the item
// deleted: undoing both edits finds no item and leaves everything alone, touching nothing of
// the deleted item's (the address sanitizer watches).
TEST_F(StyleUndoCommandTest, UndoAfterTheItemIsDeletedTouchesNothingOfIt) {
    std::unique_ptr<UI_PageView> view = MakeView();
    StyleTable& own = *shape_->GetStyleTableRef().Get();
    AddStyle(own, "Frame", 5);
    UI_BookDocStyleContext context([this] { return doc.get(); });
    {
        std::unique_ptr<UI_PageItemBox> box = doc->CreateBoxFor(*shape_);
        UI_StyleTableWnd window(own, box.get(), context, nullptr);
        Style changed("Frame", nullptr, "");
        changed.SetShort(1292, 6);
        window.ReplaceStyle("Frame", changed);
    }
    EXPECT_EQ(Spelt(own), "Frame=6 ");
    // A new width on the sheet's line page and OK: the item gets its own item style.
    UI_InstallItemStyleSheets(
        nullptr, [this] { return doc.get(); },
        [](UI_ItemStyleSheet& sheet) {
            sheet.SetPositionSettings(nullptr);
            sheet.show();
            const int line = sheet.PageCount() - 1;
            sheet.SetActivePage(line);
            auto* width =
                static_cast<QLineEdit*>(sheet.Page(line)->Control(UI_LinePropertyPage::kWidthId));
            width->setText("2");
            emit width->textEdited("2");
            return int(QDialog::Accepted);
        });
    UI_PageItemBox* box = view->FindBoxByGuid(shape_->GetGuid());
    ASSERT_NE(box, nullptr);
    box->EditProperties();
    UI_InstallItemStyleSheets(nullptr);
    UI_SetStyleSheetRunner(nullptr);
    EXPECT_NE(own.FindOwnStyle(UI_ItemStyleName()), nullptr);

    ASSERT_TRUE(doc->DeleteItem(*shape_));
    shape_ = nullptr;
    // The main window passes the document's hints on to its page views.
    view->OnUpdate(ui_hint::kItemDeleted, nullptr);
    UndoLastCommand();
    UndoLastCommand();
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
}

} // namespace
