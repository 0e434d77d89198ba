// The style inspector, its two panels and the style table window, over real item boxes and
// style tables the test owns.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_DefaultStyles.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_ColourSwatch.h"
#include "ui/styles/UI_PropertyPage.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleInspectorControl.h"
#include "ui/styles/UI_StyleTableControl.h"
#include "ui/styles/UI_StyleTableWnd.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"

#include "FakeViewDocument.h"

#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"

#include "Book/Frames/GroupItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/Palette.h"
#include "Shape/Shape.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Settings.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The book around the selection as the test sets it up, recording what the panels ask of it.
class InspectorTestContext : public UI_StyleInspectorContext {
public:
    bool HasDocument() override { return true; }
    // Makes a new box around the selected item on each call and hands it to the caller. The box
    // comes and goes while the item stays with the test, so two calls give two boxes over one
    // item. With nothing selected the result is null.
    std::unique_ptr<UI_PageItemBox> SelectedBox() override {
        return selected != nullptr ? UI_BoxMaker(document).MakeBox(*selected) : nullptr;
    }
    StyleTable* GetTable(Table which) override { return tables[which]; }
    void ApplyStyleTableToPage() override { ++appliedToPage; }
    void RefreshCurrentPage() override { ++refreshedPage; }
    void SetModified() override { ++modified; }
    // The command is created without being kept here: it reaches the undo history by itself, which
    // is how CanUndo() turns true after a replacement. Its callback holds this context, so the
    // history has to be emptied before the context goes, as TearDown does.
    void RecordStyleUndo(std::string_view name, StyleTable& table) override {
        new UI_StyleTableUndoCommand(name, table, [this] { ++refreshedPage; });
    }
    // Answers from the front of `texts`. An empty queue answers like a queued nullopt, as if the
    // person had cancelled, so a test that forgets an answer makes no style. The question is
    // recorded before the queue is looked at, so cancelled questions count in `asked` too.
    std::optional<std::string> AskText(uint32_t captionId, uint32_t,
                                       const std::string& initial) override {
        asked.emplace_back(captionId, initial);
        if (texts.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> text = texts.front();
        texts.pop_front();
        return text;
    }

    FakeViewDocument document;
    // Borrowed: the frame belongs to the fixture or the test body. Tests change it directly and
    // the inspector is not told, so they call ShowInspector() or Reload() when it should look
    // again.
    PageItemInterface* selected = nullptr;
    // Indexed by the Table values and borrowed like the selection. The tests use kItemTable with
    // panel index 0, kFlowTable with 1 and kBookTable with 2; a null entry means there is no such
    // table.
    StyleTable* tables[3] = {nullptr, nullptr, nullptr};
    std::deque<std::optional<std::string>> texts;
    std::vector<std::pair<uint32_t, std::string>> asked;
    int appliedToPage = 0;
    // Raised by RefreshCurrentPage() and also by the callback of a recorded style command, so an
    // undo shows up here.
    int refreshedPage = 0;
    int modified = 0;
};

class StyleInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        // The undo history is shared by the whole process. A command left from an earlier test
        // would make CanUndo() true before this one has done anything, and would refer to a table
        // that is gone.
        UT_ResetUndoHistoryForTesting();
        application.LoadBuiltInStrings();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        ASSERT_TRUE(palette.AddScheme("Basic").IsOk());
        SetCurrentPalette(&palette);
        // DragStarter() returns a reference to a shared function, so assigning to it changes what
        // swatches do from here on. The empty function just lets the drag data be destroyed, so no
        // real drag loop can block a test. The former function is kept for TearDown to put back.
        saved = UI_ColourSwatch::DragStarter();
        UI_ColourSwatch::DragStarter() = [](UI_ColourSwatch&, std::unique_ptr<QMimeData>) {};
        ASSERT_TRUE(text->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
        ASSERT_TRUE(image->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
    }
    void TearDown() override {
        // Recorded commands refer to the fixture's table and call back into its context. Both are
        // members and still exist here, so the history is emptied now, before they are destroyed.
        UT_ResetUndoHistoryForTesting();
        // The current palette is a plain pointer to the fixture's own palette, which is destroyed
        // right after this. It has to be cleared first or it would dangle.
        SetCurrentPalette(nullptr);
        UI_ColourSwatch::DragStarter() = saved;
        ObjectRegistry::ResetAllForTest();
    }

    // The result of the insertion is dropped; a test that needs the style asks the table with
    // FindOwnStyle(). The style is made without a category, so tests that depend on its kind add
    // one themselves.
    static void Add(StyleTable& table, const std::string& name) {
        (void)table.Styles().Insert(std::make_unique<Style>(name, &table, ""));
    }
    static std::vector<std::string> Entries(const QListWidget& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.count(); ++i) {
            names.push_back(list.item(i)->text().toStdString());
        }
        return names;
    }
    // A person's click on the list's entry.
    static void Click(QListWidget& list, const QListWidgetItem& entry) {
        // The rectangle is in viewport coordinates, and an item view takes its mouse events
        // through the viewport, so the events go there and not to the list itself. The list must
        // already be shown and laid out for the centre to lie on the entry.
        const QPointF at = list.visualItemRect(&entry).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the state after the event: the left button is down after
            // the press and no button is down after the release.
            QMouseEvent click(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(list.viewport(), &click);
        }
    }
    // Asks for an entry that is both current and selected, since in a Qt list a row can be current
    // without being selected. An empty string means there is none.
    static std::string Selected(const QListWidget& list) {
        const QListWidgetItem* item = list.currentItem();
        return item != nullptr && item->isSelected() ? item->text().toStdString() : "";
    }
    // The messages shown, by their text.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : application.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
    std::string Text(uint32_t id) { return application.LoadString(id).value_or("?"); }

    // A shown inspector in table mode on table `index` of the context.
    std::unique_ptr<UI_StyleInspector> OpenInspector(int index) {
        // The selection and the tables must be in the context before this is called, because the
        // panel fills its list from them. The table index is set after Open() so that it is the
        // last choice made, whatever opening selected.
        auto inspector = std::make_unique<UI_StyleInspector>(context);
        inspector->SetPositionSettings(nullptr);
        inspector->Open();
        inspector->TablePanel().SetTableIndex(index);
        return inspector;
    }

    FakeApplication application;
    Palette palette{8, 10};
    std::function<void(UI_ColourSwatch&, std::unique_ptr<QMimeData>)> saved;
    // Declared before the frames and the table, so it is destroyed after them and its raw pointers
    // dangle for that moment. Nothing may follow them in its destructor. Inspectors and windows
    // are locals of the test bodies and are gone by then.
    InspectorTestContext context;
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<PageItemInterface> image = CreateImageFrameItem();
    StyleTable table;
};

// The same table is listed twice under different selections. Of its four styles a text frame gets
// "Normal" and "Heading 1", an image frame gets "Image" alone, and "_Item Style" is listed for
// neither.
TEST_F(StyleInspectorTest, TheTablePanelListsByTheKindOfTheSelection) {
    for (const char* name : {"Normal", "Image", "_Item Style", "Heading 1"}) {
        Add(table, name);
    }
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    const struct {
        PageItemInterface* item;
        std::vector<std::string> listed;
    } cases[] = {{text.get(), {"Normal", "Heading 1"}}, {image.get(), {"Image"}}};
    for (const auto& row : cases) {
        context.selected = row.item;
        std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(2);
        std::vector<std::string> listed = Entries(*inspector->TablePanel().List());
        // Both sides are sorted because the order of the list is not what is checked here.
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> expected = row.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(StyleInspectorTest, AnImageTableGetsItsOneImageStyle) {
    Add(table, "Normal");
    context.tables[UI_StyleInspectorContext::kItemTable] = &table;
    context.selected = image.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(0);
    UI_StyleTableControl& panel = inspector->TablePanel();
    // "Normal" is in the table but is no image style, so the list is empty. New is still possible,
    // while Delete has no entry to work on.
    EXPECT_EQ(panel.List()->count(), 0);
    EXPECT_TRUE(panel.Control(UI_StyleTableControl::kNew)->isEnabled());
    EXPECT_FALSE(panel.Control(UI_StyleTableControl::kDelete)->isEnabled());

    // No name is asked for: the image style is "Image", a modifier.
    static_cast<QAbstractButton*>(panel.Control(UI_StyleTableControl::kNew))->click();
    EXPECT_TRUE(context.asked.empty());
    const Style* made = table.FindOwnStyle("Image");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasCategory(kModifierCategory));
    EXPECT_EQ(Entries(*panel.List()), std::vector<std::string>{"Image"});
    EXPECT_EQ(Selected(*panel.List()), "Image");
    // Once there, it cannot be made again nor renamed; it can be deleted.
    EXPECT_FALSE(panel.Control(UI_StyleTableControl::kNew)->isEnabled());
    EXPECT_FALSE(panel.Control(UI_StyleTableControl::kRename)->isEnabled());
    EXPECT_TRUE(panel.Control(UI_StyleTableControl::kDelete)->isEnabled());
    // The inspector edits it now.
    EXPECT_EQ(inspector->CurrentStyle(), made);
}

TEST_F(StyleInspectorTest, NewInTheTablePanelProposesAName) {
    for (const char* name : {"Normal", "heading 1 bold"}) {
        Add(table, name);
    }
    context.tables[UI_StyleInspectorContext::kFlowTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(1);
    UI_StyleTableControl& panel = inspector->TablePanel();

    // One answer for each New() below. The empty name is refused with message 10142, "Normal" is
    // taken and refused with 10141, nullopt cancels without a message, and "heading 1" is
    // accepted.
    context.texts = {"", "Normal", std::nullopt, "heading 1"};
    panel.New();
    panel.New();
    panel.New();
    // Three calls but two messages, since cancelling is silent. The table still has the two styles
    // it began with.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(10142), Text(10141)}));
    EXPECT_EQ(table.Styles().Count(), 2u);
    panel.New();
    ASSERT_EQ(context.asked.size(), 4u);
    // The proposed name is "heading 1", which is free here although "heading 1 bold" starts with
    // the same letters.
    EXPECT_EQ(context.asked[0], (std::pair<uint32_t, std::string>{10144, "heading 1"}));
    const Style* made = table.FindOwnStyle("heading 1");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasCategory(kParagraphCategory));
    std::string face;
    // A new paragraph style does not start out bare: it has a font face of its own before any page
    // has been applied to it.
    EXPECT_TRUE(made->GetString(style_attr::FontFace, face));
    EXPECT_EQ(face, "Times New Roman");
    // The new style is selected, not "heading 1 bold" which it begins.
    EXPECT_EQ(Selected(*panel.List()), "heading 1");
    EXPECT_EQ(inspector->CurrentStyle(), made);
}

TEST_F(StyleInspectorTest, DeleteAndRenameInTheTablePanel) {
    for (const char* name : {"Normal", "Body", "Quote"}) {
        Add(table, name);
    }
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(2);
    UI_StyleTableControl& panel = inspector->TablePanel();
    QListWidget& list = *panel.List();
    // The order of the list is taken as it comes, and the names below are picked from it by row.
    // The test therefore holds however the panel orders its entries.
    const std::vector<std::string> before = Entries(list);

    // Renaming onto another style's name is refused; onto its own name changes nothing.
    list.setCurrentRow(0);
    const std::string first = before[0];
    // The first answer is the name of the entry in row 1, which is taken; the second is the
    // selected style's own name. Only the first brings up a message, so one box is expected for
    // two calls.
    context.texts = {before[1], first};
    panel.Rename();
    panel.Rename();
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(10141)});
    EXPECT_EQ(Entries(list), before);
    // Rename has a caption of its own, 10145, but the text it starts with is "heading 1" as in
    // New, not the name of the selected style.
    EXPECT_EQ(context.asked[0], (std::pair<uint32_t, std::string>{10145, "heading 1"}));

    // No keeps the style; Yes on the last entry deletes it and selects the one before.
    list.setCurrentRow(2);
    // Answers are used in order, one for each Delete(). After No the count is still 3. After Yes
    // the entry of row 2 is gone, no row 2 is left, and the selection moves to row 1, which is
    // before[1].
    application.answers = {UT_MessageAnswer::No, UT_MessageAnswer::Yes};
    panel.Delete();
    EXPECT_EQ(table.Styles().Count(), 3u);
    panel.Delete();
    EXPECT_EQ(table.FindOwnStyle(before[2]), nullptr);
    EXPECT_EQ(Selected(list), before[1]);
}

TEST_F(StyleInspectorTest, ApplyingInTableModeReplacesTheNamedStyle) {
    Add(table, "Normal");
    Add(table, "Body");
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    // One table serves as both the book's and the item's, so switching the index later changes
    // only how an applied style is followed up, not which styles there are.
    context.tables[UI_StyleInspectorContext::kItemTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(2);
    UI_StyleTableControl& panel = inspector->TablePanel();
    panel.List()->setCurrentRow(0);
    const std::string name = Selected(*panel.List());

    // The edited style has a different name on purpose. Applying must put its values under the
    // name selected in the panel: weight 900 arrives there, "Another Name" does not enter the
    // table, and the count stays 2.
    Style edited("Another Name", nullptr, "");
    edited.SetLong(style_attr::FontWeight, 900);
    inspector->ApplyStyle(edited);
    const Style* stored = table.FindOwnStyle(name);
    ASSERT_NE(stored, nullptr);
    int32_t weight = 0;
    EXPECT_TRUE(stored->GetLong(style_attr::FontWeight, weight));
    EXPECT_EQ(weight, 900);
    EXPECT_EQ(table.FindOwnStyle("Another Name"), nullptr);
    EXPECT_EQ(table.Styles().Count(), 2u);
    // The book's table lays the page out again for a text frame; the item's redraws the item.
    EXPECT_EQ(context.appliedToPage, 1);
    EXPECT_EQ(context.modified, 1);
    panel.SetTableIndex(0);
    panel.List()->setCurrentRow(0);
    inspector->ApplyStyle(edited);
    // The counters tell the two paths apart. The second application raises `modified` from 1 to 2
    // but leaves `appliedToPage` at 1; the document receives a hint instead.
    EXPECT_EQ(context.appliedToPage, 1);
    EXPECT_EQ(context.modified, 2);
    EXPECT_FALSE(context.document.Hints().empty());
}

// A style picked with the mouse in the table panel can be applied: a click makes its row current
// before it selects it, and the buttons once looked only then, finding nothing selected.
TEST_F(StyleInspectorTest, AStyleClickedInTheTableCanBeApplied) {
    Add(table, "Heading 1");
    Add(table, "Normal");
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(2);
    QListWidget& list = *inspector->TablePanel().List();
    // Takes whichever of the two rows is not current. A click on the current row would change
    // nothing and would not go through the change of row this test is about.
    QListWidgetItem* other = list.item(list.currentRow() == 0 ? 1 : 0);
    ASSERT_NE(other, nullptr);
    Click(list, *other);
    EXPECT_EQ(Selected(list), other->text().toStdString());
    EXPECT_TRUE(
        inspector->InspectorPanel().Control(UI_StyleInspectorControl::kApplyAll)->isEnabled());
}

// The pages edit the style selected in the table panel: a style the person picks there, or the
// one the panel selects by itself on another table, is what the pages show, with the automatic
// reload off too; and what Apply All writes into it is that style's own values.
TEST_F(StyleInspectorTest, ThePagesShowTheStyleSelectedInTheTablePanel) {
    // Declared before the inspector so that it outlives it: the context only holds a pointer to
    // it.
    StyleTable itemTable;
    Add(itemTable, "Heading 1");
    // Add() gives no category, so the kinds are set by hand: a paragraph style here, a modifier
    // for "Emphasis" below. "Normal" is left without one, and the info page is expected to show
    // None for it.
    itemTable.FindOwnStyle("Heading 1")->AddCategory(kParagraphCategory);
    Add(table, "Normal");
    Add(table, "Emphasis");
    Style& emphasis = *table.FindOwnStyle("Emphasis");
    emphasis.AddCategory(kModifierCategory);
    emphasis.SetLong(style_attr::FontWeight, 700);
    context.tables[UI_StyleInspectorContext::kItemTable] = &itemTable;
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(0);
    // With the automatic reload off, the info page can only change because the selection in the
    // panel refills it. With it on, the checks below could pass for another reason.
    ASSERT_FALSE(inspector->InspectorPanel().IsAutoReload());
    // The reference is taken once and read after each change of table or entry, so it is this same
    // page object that has to be refilled. The cast is unchecked and relies on bit 0x001 being the
    // text style information page.
    auto& info = static_cast<UI_TextStyleInfoPropertyPage&>(*inspector->PageOfBit(0x001));
    EXPECT_EQ(info.styleName, "Heading 1");

    // Another table: its first entry is selected and shown.
    inspector->TablePanel().SetTableIndex(UI_StyleInspectorContext::kBookTable);
    QListWidget& list = *inspector->TablePanel().List();
    EXPECT_EQ(info.styleName, Selected(list));

    // A click on the other entry.
    QListWidgetItem* other = list.findItems("Emphasis", Qt::MatchExactly).value(0);
    if (Selected(list) == "Emphasis") {
        other = list.findItems("Normal", Qt::MatchExactly).value(0);
    }
    ASSERT_NE(other, nullptr);
    Click(list, *other);
    const std::string picked = other->text().toStdString();
    ASSERT_EQ(Selected(list), picked);
    EXPECT_EQ(info.styleName, picked);
    EXPECT_EQ(info.category, picked == "Emphasis" ? UI_TextStyleInfoPropertyPage::Modifier
                                                  : UI_TextStyleInfoPropertyPage::None);

    // Applied as they stand, the pages give every style back its own kind and weight.
    for (const char* name : {"Emphasis", "Normal"}) {
        QListWidgetItem* entry = list.findItems(name, Qt::MatchExactly).value(0);
        ASSERT_NE(entry, nullptr);
        // A copy, because applying changes the style in the table and a reference would compare
        // the result with itself. Afterwards the style is looked up again by name, as the table
        // may then hold another object under it.
        const Style before(*table.FindOwnStyle(name));
        list.setCurrentItem(entry);
        ASSERT_EQ(info.styleName, name);
        inspector->ApplyAllPages();
        const Style& after = *table.FindOwnStyle(name);
        EXPECT_EQ(after.HasCategory(kModifierCategory), before.HasCategory(kModifierCategory))
            << name;
        // Both start at 400, so a style without a weight of its own compares equal to one the
        // pages gave a plain 400. "Normal" may gain the attribute that way, but "Emphasis" has to
        // come back with its 700.
        int32_t weightBefore = 400;
        int32_t weightAfter = 400;
        (void)before.GetLong(style_attr::FontWeight, weightBefore);
        (void)after.GetLong(style_attr::FontWeight, weightAfter);
        EXPECT_EQ(weightAfter, weightBefore) << name;
    }
}

TEST_F(StyleInspectorTest, TheTablePanelKeepsNoTableThatWent) {
    auto itemTable = std::make_unique<StyleTable>();
    Add(*itemTable, "Normal");
    context.tables[UI_StyleInspectorContext::kItemTable] = itemTable.get();
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(0);
    // Makes sure a style was current to begin with; otherwise the null result after the table is
    // gone would prove nothing.
    ASSERT_NE(inspector->CurrentStyle(), nullptr);

    // The item and its table are deleted; nothing has told the inspector yet.
    context.tables[UI_StyleInspectorContext::kItemTable] = nullptr;
    context.selected = nullptr;
    // The table is really destroyed while the inspector is open. A pointer remembered by the panel
    // would now dangle, so CurrentStyle(), Reload() and the rest have to ask the context again and
    // find no table.
    itemTable.reset();
    EXPECT_EQ(inspector->CurrentStyle(), nullptr);
    inspector->Reload();
    inspector->ApplyAllPages();
    // A Yes is waiting, so a Delete() that got as far as asking would also go ahead. No box at all
    // shows that it stops before the question.
    application.answers = {UT_MessageAnswer::Yes};
    inspector->TablePanel().Delete();
    inspector->TablePanel().Rename();
    EXPECT_TRUE(application.boxes.empty());
    EXPECT_EQ(context.modified, 0);
}

TEST_F(StyleInspectorTest, FromATextFrameToAnImageFrameThreePagesStay) {
    std::unique_ptr<PageItemInterface> group = CreateGroupItem();
    context.selected = text.get();
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(nullptr);
    inspector.show();
    inspector.ShowStyleTable(false);
    // Collects the shown pages as pointers in tab order, so the comparisons check which page
    // objects are shown and where, not merely how many.
    const auto pages = [&inspector] {
        std::vector<UI_PropertyPage*> shown;
        for (int i = 0; i < inspector.ShownPageCount(); ++i) {
            shown.push_back(inspector.ShownPage(i));
        }
        return shown;
    };
    // The first three bits, 0x100, 0x200 and 0x080, are the same for the image frame further down.
    // Only the fourth differs: 0x400 for text, 0x040 for an image.
    const std::vector<UI_PropertyPage*> textPages{
        inspector.PageOfBit(0x100), inspector.PageOfBit(0x200), inspector.PageOfBit(0x080),
        inspector.PageOfBit(0x400)};
    EXPECT_EQ(pages(), textPages);
    EXPECT_EQ(inspector.Tabs()->count(), 4);
    // Brings forward the fourth page, 0x400, the one that the image frame does not have. Changing
    // the selection thus takes away the active page itself.
    inspector.Tabs()->setCurrentIndex(3);

    context.selected = image.get();
    // Setting the pointer in the context tells the inspector nothing; this call makes it read the
    // selection again and rebuild its pages.
    inspector.ShowInspector();
    const std::vector<UI_PropertyPage*> imagePages{
        inspector.PageOfBit(0x100), inspector.PageOfBit(0x200), inspector.PageOfBit(0x080),
        inspector.PageOfBit(0x040)};
    EXPECT_EQ(pages(), imagePages);
    // The text direction page it showed went: the fill page comes forward.
    EXPECT_EQ(inspector.ActivePage(), inspector.PageOfBit(0x080));
    EXPECT_TRUE(inspector.ActivePage()->HasWindow());

    // A group asks for no pages: the last ones stay.
    context.selected = group.get();
    inspector.ShowInspector();
    EXPECT_EQ(pages(), imagePages);
    // Nothing selected: no style and nothing to load or apply.
    context.selected = nullptr;
    inspector.ShowInspector();
    EXPECT_EQ(inspector.CurrentStyle(), nullptr);
    EXPECT_FALSE(
        inspector.InspectorPanel().Control(UI_StyleInspectorControl::kReloadAll)->isEnabled());
}

TEST_F(StyleInspectorTest, TheButtonPanelLoadsAndAppliesTheItemsOwnStyle) {
    context.selected = text.get();
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(nullptr);
    inspector.show();
    UI_StyleInspectorControl& panel = inspector.InspectorPanel();
    auto* source = static_cast<QComboBox*>(panel.Control(UI_StyleInspectorControl::kSource));
    const auto enabled = [&panel](uint32_t id) { return panel.Control(id)->isEnabled(); };
    const auto click = [&panel](uint32_t id) {
        static_cast<QAbstractButton*>(panel.Control(id))->click();
    };

    // Choosing the table shows the table panel; choosing the item hides it.
    source->setCurrentIndex(1);
    EXPECT_EQ(inspector.GetMode(), UI_StyleInspector::kTableMode);
    EXPECT_TRUE(inspector.TablePanel().isVisible());
    source->setCurrentIndex(0);
    EXPECT_EQ(inspector.GetMode(), UI_StyleInspector::kItemMode);
    EXPECT_FALSE(inspector.TablePanel().isVisible());
    ASSERT_EQ(inspector.ShownPageCount(), 4);

    // Nothing is applied before every page was loaded.
    inspector.UpdateButtons();
    EXPECT_TRUE(enabled(UI_StyleInspectorControl::kReloadAll));
    EXPECT_FALSE(enabled(UI_StyleInspectorControl::kApplyAll));
    EXPECT_FALSE(enabled(UI_StyleInspectorControl::kApplyPage));
    // Turning the automatic reload on loads them.
    click(UI_StyleInspectorControl::kAutoReload);
    EXPECT_TRUE(inspector.InspectorPanel().IsAutoReload());
    EXPECT_TRUE(enabled(UI_StyleInspectorControl::kApplyAll));

    click(UI_StyleInspectorControl::kApplyAll);
    // A new box over the same item. That its style is the very object the inspector calls current,
    // as compared at the end, shows that the style belongs to the item and not to the box it was
    // reached through.
    std::unique_ptr<UI_PageItemBox> box = context.SelectedBox();
    const Style* style = box->GetItemStyle();
    ASSERT_NE(style, nullptr);
    // The line page wrote its width into the item's own style.
    EXPECT_NE(style->Attributes().Find(style_attr::RenderLength), nullptr);
    EXPECT_EQ(inspector.CurrentStyle(), style);
}

TEST_F(StyleInspectorTest, TheInspectorReopensWhereItWasClosedInTableMode) {
    context.selected = text.get();
    // Declared before the inspector, which keeps a pointer to it and writes its position there on
    // closing.
    UT_Settings settings;
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(&settings);
    inspector.Open();
    // Closes in item mode, so that the table mode found after reopening cannot simply be what was
    // left over.
    inspector.ShowStyleTable(false);
    inspector.move(120, 80);
    inspector.close();
    UT_IntPoint corner{0, 0};
    ASSERT_TRUE(settings.ReadPoint("Window Layout", "Style Inspector Pos", corner));
    EXPECT_EQ(corner.x, 120);
    EXPECT_EQ(corner.y, 80);

    // Moves the closed window away first. Finding it at (120, 80) afterwards means that Open()
    // read the stored corner and not that the window had stayed there.
    inspector.move(10, 10);
    inspector.Open();
    EXPECT_EQ(inspector.pos(), QPoint(120, 80));
    EXPECT_EQ(inspector.GetMode(), UI_StyleInspector::kTableMode);
    EXPECT_TRUE(inspector.TablePanel().isVisible());
    // The source box has to follow the mode: index 1 is the table. Left at 0 it would offer the
    // item while the pages edit a table style.
    EXPECT_EQ(inspector.InspectorPanel().SourceIndex(), 1);
}

TEST_F(StyleInspectorTest, EnterInAPanelClosesNothing) {
    Add(table, "Normal");
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(2);
    // Qt passes a key press that a widget ignores on to its parent, so Enter in the list or the
    // source box can reach the inspector window. It is also sent to the window directly. Return
    // and the keypad's Enter are separate keys in Qt, so both are tried.
    for (QWidget* target : {static_cast<QWidget*>(inspector->TablePanel().List()),
                            inspector->InspectorPanel().Control(UI_StyleInspectorControl::kSource),
                            static_cast<QWidget*>(inspector.get())}) {
        for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        }
    }
    EXPECT_TRUE(inspector->IsOpen());
    EXPECT_TRUE(inspector->TablePanel().isVisible());
    EXPECT_TRUE(inspector->InspectorPanel().isVisible());
}

// The style table window, shown without running its loop.
class StyleTableWndTest : public StyleInspectorTest {
protected:
    // The window works on the fixture's table by reference. Styles have to be added before this
    // call, since a table with nothing to list is given default styles.
    std::unique_ptr<UI_StyleTableWnd> OpenWindow() {
        auto window = std::make_unique<UI_StyleTableWnd>(table, nullptr, context);
        window->show();
        return window;
    }
};

TEST_F(StyleTableWndTest, AnEmptyTableGetsTheFourDefaultStyles) {
    // Neither of these two is listed in the window, so the table counts as empty although it holds
    // two styles. The four defaults are added, which counts as one modification.
    Add(table, "_Item Style");
    Add(table, "Image");
    std::unique_ptr<UI_StyleTableWnd> window = OpenWindow();
    std::vector<std::string> listed = Entries(*window->List());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Heading 1", "Heading 2", "Heading 3", "Normal"}));
    EXPECT_EQ(context.modified, 1);
    EXPECT_EQ(window->List()->currentRow(), 0);
    EXPECT_TRUE(window->Control(UI_StyleTableWnd::kEdit)->isEnabled());
}

TEST_F(StyleTableWndTest, NewAndRenameRefuseATakenNameAndSelectTheExactName) {
    for (const char* name : {"Normal", "heading 1 bold", "Body"}) {
        Add(table, name);
    }
    std::unique_ptr<UI_StyleTableWnd> window = OpenWindow();
    // "Body" is taken and brings the one refusal; "heading 1" is free, though it is the beginning
    // of "heading 1 bold", and is accepted.
    context.texts = {"Body", "heading 1"};
    window->New();
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(10141)});
    window->New();
    EXPECT_EQ(context.asked[0], (std::pair<uint32_t, std::string>{10144, "heading 1"}));
    EXPECT_EQ(window->SelectedName(), "heading 1");
    // The next Delete takes the new style, not "heading 1 bold".
    application.answers = {UT_MessageAnswer::Yes};
    window->Delete();
    EXPECT_EQ(table.FindOwnStyle("heading 1"), nullptr);
    EXPECT_NE(table.FindOwnStyle("heading 1 bold"), nullptr);

    // Renaming "Body" onto "Normal" would lose "Normal".
    const std::vector<std::string> entries = Entries(*window->List());
    // Finds the row by name because the order is not fixed here. A missing name would give a row
    // past the end, which the assertion on SelectedName() catches.
    window->List()->setCurrentRow(
        static_cast<int>(std::find(entries.begin(), entries.end(), "Body") - entries.begin()));
    ASSERT_EQ(window->SelectedName(), "Body");
    // The weight marks this style. It shows later that "Normal" was not overwritten, as it still
    // has none, and that "Quote" is the renamed "Body" with its values.
    table.FindOwnStyle("Body")->SetLong(style_attr::FontWeight, 700);
    // One answer for each Rename(): a taken name, the style's own name, and a free one.
    context.texts = {"Normal", "Body", "Quote"};
    window->Rename();
    window->Rename();
    // "Normal", "heading 1 bold" and "Body" remain: the refused rename lost nothing, and renaming
    // to the same name made no second style.
    EXPECT_EQ(table.Styles().Count(), 3u);
    int32_t weight = 0;
    EXPECT_FALSE(table.FindOwnStyle("Normal")->GetLong(style_attr::FontWeight, weight));
    // The refusal, after the first one and the delete question.
    EXPECT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes().back(), Text(10141));
    window->Rename();
    EXPECT_EQ(table.FindOwnStyle("Body"), nullptr);
    ASSERT_NE(table.FindOwnStyle("Quote"), nullptr);
    EXPECT_TRUE(table.FindOwnStyle("Quote")->GetLong(style_attr::FontWeight, weight));
    EXPECT_EQ(window->SelectedName(), "Quote");
}

TEST_F(StyleTableWndTest, EditRunsTheInstalledSheetOnTheSelectedStyle) {
    Add(table, "Normal");
    std::vector<std::string> edited;
    // The runner is set for the whole class, not for one window. It replaces the edit sheet, so
    // Edit only notes the name and checks that the window finds the table's own style under it.
    UI_StyleTableWnd::SetEditRunner([&edited](UI_StyleTableWnd& window, const std::string& name) {
        edited.push_back(name);
        EXPECT_EQ(window.FindStyle(name), window.Table().FindOwnStyle(name));
    });
    std::unique_ptr<UI_StyleTableWnd> window = OpenWindow();
    static_cast<QAbstractButton*>(window->Control(UI_StyleTableWnd::kEdit))->click();
    // Emits the list's signal directly, the second way into editing. With the button before it,
    // the runner is expected twice with "Normal".
    emit window->List()->itemDoubleClicked(window->List()->item(0));
    // The runner holds a reference to the local `edited`, so it has to be taken out before this
    // test returns or a later Edit would write into a dead vector.
    UI_StyleTableWnd::SetEditRunner(nullptr);
    EXPECT_EQ(edited, (std::vector<std::string>{"Normal", "Normal"}));
}

TEST_F(StyleTableWndTest, DeletingTheLastEntrySelectsTheNewLast) {
    for (const char* name : {"Normal", "Body", "Quote"}) {
        Add(table, name);
    }
    std::unique_ptr<UI_StyleTableWnd> window = OpenWindow();
    const std::vector<std::string> before = Entries(*window->List());
    window->List()->setCurrentRow(2);
    application.answers = {UT_MessageAnswer::Yes};
    static_cast<QAbstractButton*>(window->Control(UI_StyleTableWnd::kDelete))->click();
    EXPECT_EQ(window->SelectedName(), before[1]);
    EXPECT_EQ(table.Styles().Count(), 2u);
}

TEST_F(StyleTableWndTest, ReplaceStyleIsUndoneKeepingStylesAddedSince) {
    Add(table, "Normal");
    table.FindOwnStyle("Normal")->SetLong(style_attr::FontWeight, 400);
    UI_StyleTableWnd window(table, nullptr, context);

    // An equal style changes nothing and records nothing.
    window.ReplaceStyle("Normal", *table.FindOwnStyle("Normal"));
    EXPECT_EQ(context.modified, 0);
    EXPECT_FALSE(CanUndo());

    Style edited("Edited", nullptr, "");
    edited.SetLong(style_attr::FontWeight, 800);
    // The values arrive under "Normal" and the name "Edited" is dropped. The weight goes from 400
    // to 800 as one modification and one undo step.
    window.ReplaceStyle("Normal", edited);
    int32_t weight = 0;
    ASSERT_NE(window.FindStyle("Normal"), nullptr);
    EXPECT_TRUE(window.FindStyle("Normal")->GetLong(style_attr::FontWeight, weight));
    EXPECT_EQ(weight, 800);
    EXPECT_EQ(window.FindStyle("Edited"), nullptr);
    EXPECT_EQ(context.modified, 1);
    ASSERT_TRUE(CanUndo());
    EXPECT_EQ(GetUndoMenuText(), Text(8024));

    // Added after the step was recorded. An undo that put back the whole former table would lose
    // this style; it may only put back "Normal".
    Add(table, "Added Later");
    UndoLastCommand();
    EXPECT_TRUE(window.FindStyle("Normal")->GetLong(style_attr::FontWeight, weight));
    EXPECT_EQ(weight, 400);
    EXPECT_NE(window.FindStyle("Added Later"), nullptr);
    // The callback given to RecordStyleUndo() has run once, on the undo. The replacement itself
    // did not refresh the page through the context.
    EXPECT_EQ(context.refreshedPage, 1);
    // And redone.
    ASSERT_TRUE(CanRedo());
    RedoLastCommand();
    EXPECT_TRUE(window.FindStyle("Normal")->GetLong(style_attr::FontWeight, weight));
    EXPECT_EQ(weight, 800);
}

// The inspector in table mode on the book's default styles with a text frame selected, in item
// mode on an image frame, and the style table window that gave an empty table its styles.
TEST_F(StyleInspectorTest, Screenshots) {
    QM_RUN_UNDER_XVFB();
    AddDefaultTextStyles(table);
    context.tables[UI_StyleInspectorContext::kBookTable] = &table;
    context.selected = text.get();
    std::unique_ptr<UI_StyleInspector> inspector = OpenInspector(2);
    inspector->TablePanel().List()->setCurrentRow(0);
    // Loads the pages from the selected style before the picture is taken, since the automatic
    // reload is not turned on here.
    inspector->Reload();
    inspector->Tabs()->setCurrentIndex(1);
    // An empty result means that no picture was saved. What the picture shows is not compared.
    EXPECT_FALSE(screen_testing::SaveWindow(*inspector, "style-inspector-table").empty());

    context.selected = image.get();
    inspector->ShowStyleTable(false);
    inspector->Reload();
    EXPECT_FALSE(screen_testing::SaveWindow(*inspector, "style-inspector-image-item").empty());
    inspector->close();

    // Declared before the window, which refers to it and fills it with the default styles the
    // picture shows.
    StyleTable empty;
    UI_StyleTableWnd window(empty, nullptr, context);
    EXPECT_FALSE(screen_testing::SaveWindow(window, "style-table-window").empty());
}

} // namespace
