// The style inspector over the book document: the selection's box and the tables around it.

#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleInspectorContext.h"
#include "ui/styles/UI_StyleTableControl.h"

#include "BookDocFixture.h"

#include "Book/Items/PageItem.h"
#include "BookInterface/BookFactories.h"
#include "Graphic/Palette.h"
#include "Shape/Shape.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "Utility/UT_UndoCommand.h"

#include <QListWidget>

namespace {

using namespace doctest;

class StyleInspectorDocTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        Place({{"A", 1}});
        page = doc->GetPage(1);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(palette.AddScheme("Basic").IsOk());
        SetCurrentPalette(&palette);
    }
    void TearDown() override {
        SetCurrentPalette(nullptr);
        BookDocFixture::TearDown();
    }

    // A text frame on page 1, selected.
    PageItemInterface& SelectTextFrame() {
        PageItemInterface* item = CreateTextFrameItem().release();
        EXPECT_TRUE(item->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
        EXPECT_TRUE(page->GetPageFrame()->AddItem(*item).IsOk());
        doc->SelectItem(item, page);
        return *item;
    }

    Page* page = nullptr;
    Palette palette{8, 10};
    UI_BookDocStyleContext context{[this] { return doc.get(); }};
};

TEST_F(StyleInspectorDocTest, TheContextAnswersForTheSelectedItem) {
    EXPECT_EQ(context.SelectedBox(), nullptr);
    EXPECT_EQ(context.GetTable(UI_StyleInspectorContext::kItemTable), nullptr);
    EXPECT_EQ(context.GetTable(UI_StyleInspectorContext::kBookTable), Book().GetStyleTable());

    PageItemInterface& item = SelectTextFrame();
    std::unique_ptr<UI_PageItemBox> box = context.SelectedBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(&box->Item(), &item);
    // The item's own table, made when first asked for.
    const StyleTable* own = context.GetTable(UI_StyleInspectorContext::kItemTable);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(own, item.GetObject()->GetStyleTable());

    frame.texts = {"typed"};
    EXPECT_EQ(context.AskText(10144, 10143, "heading 1"), "typed");
    context.SetModified();
    EXPECT_TRUE(doc->IsModified());

    // Without a document nothing is selected, nothing is asked and nothing is marked.
    UI_BookDocStyleContext none([] { return static_cast<UI_BookDoc*>(nullptr); });
    EXPECT_FALSE(none.HasDocument());
    EXPECT_EQ(none.SelectedBox(), nullptr);
    EXPECT_EQ(none.GetTable(UI_StyleInspectorContext::kBookTable), nullptr);
    EXPECT_EQ(none.AskText(10144, 10143, ""), std::nullopt);
    none.SetModified();
}

TEST_F(StyleInspectorDocTest, TheBooksTableListsItsTextStylesForATextFrame) {
    (void)SelectTextFrame();
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(nullptr);
    inspector.Open();
    inspector.TablePanel().SetTableIndex(UI_StyleInspectorContext::kBookTable);
    // A new book holds "Normal" and "Image"; a text frame's list leaves "Image" out.
    QListWidget& list = *inspector.TablePanel().List();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text().toStdString(), "Normal");
    EXPECT_EQ(inspector.CurrentStyle(), Book().GetStyleTable()->FindOwnStyle("Normal"));
    // The text frame's pages in table mode: information, font, colour, text format, tabs.
    EXPECT_EQ(inspector.ShownPageCount(), 5);
}

// A frame that holds no styles of its own (a design's frames) still has its own table in the
// Item list: empty, with New there to give the frame a style of its own.
TEST_F(StyleInspectorDocTest, AFrameWithoutStylesOfItsOwnCanBeGivenOne) {
    PageItemInterface& item = SelectTextFrame();
    ASSERT_EQ(item.GetObject()->GetStyleTable(), nullptr);
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(nullptr);
    inspector.Open();
    UI_StyleTableControl& panel = inspector.TablePanel();
    ASSERT_EQ(panel.TableIndex(), UI_StyleInspectorContext::kItemTable);
    EXPECT_EQ(panel.List()->count(), 0);
    ASSERT_TRUE(panel.Control(UI_StyleTableControl::kNew)->isEnabled());

    frame.texts = {"Caption"};
    panel.New();
    const StyleTable* own = item.GetObject()->GetStyleTable();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->FindOwnStyle("Caption"), nullptr);
    ASSERT_EQ(panel.List()->count(), 1);
    EXPECT_EQ(panel.List()->item(0)->text().toStdString(), "Caption");
}

// A named style changed through the inspector's pages is one step of Edit Undo: undone, the
// book's style is as it was; redone, as changed. Pages that change nothing record nothing.
TEST_F(StyleInspectorDocTest, AStyleAppliedInTheInspectorIsUndoneAndRedone) {
    UT_ResetUndoHistoryForTesting();
    (void)SelectTextFrame();
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(nullptr);
    inspector.Open();
    inspector.TablePanel().SetTableIndex(UI_StyleInspectorContext::kBookTable);
    const auto alignment = [this] {
        uint16_t value = 99;
        (void)Book().GetStyleTable()->FindOwnStyle("Normal")->GetUShort(style_attr::Alignment,
                                                                        value);
        return value;
    };
    const uint16_t before = alignment();

    inspector.ApplyStyle(*inspector.CurrentStyle());
    EXPECT_FALSE(CanUndo());

    Style centred(*inspector.CurrentStyle());
    centred.SetUShort(style_attr::Alignment, 2);
    inspector.ApplyStyle(centred);
    EXPECT_EQ(alignment(), 2);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(CanUndo());
    EXPECT_EQ(GetUndoMenuText(), "Change Style");
    UndoLastCommand();
    EXPECT_EQ(alignment(), before);
    ASSERT_TRUE(CanRedo());
    RedoLastCommand();
    EXPECT_EQ(alignment(), 2);
    UT_ResetUndoHistoryForTesting();
}

} // namespace
