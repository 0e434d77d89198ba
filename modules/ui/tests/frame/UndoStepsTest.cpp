// Every change a person makes to the page through the main window records one undo step:
// Undo puts the page back exactly as it was before the change, Redo exactly as after, and so on
// back and forth. Run on a sample design opened in authoring mode in the program's own window.

#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/views/UI_PageView.h"

#include "SampleAppTesting.h"

#include "Book/Items/PageItemInterface.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "Utility/UT_UndoCommand.h"
#include "dwu/ClipboardFormats.h"
#include "make_content/ContentCollection.h"
#include "widgets/WU_ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a box shows of its item: where it lies, the style it uses and that style's settings.
struct BoxState {
    RealRect bounds;
    std::string styleName;
    std::unique_ptr<Style> ownStyle;
};

std::vector<BoxState> PageState(UI_PageView& view) {
    std::vector<BoxState> state;
    for (const std::unique_ptr<UI_PageItemBox>& box : view.BoxList().Boxes()) {
        PageItemInterface& item = box->Item();
        BoxState each;
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        item.GetBoundsXYWH(x, y, width, height);
        each.bounds = RealRect(x, y, x + width, y + height);
        each.styleName = item.GetName();
        const StyleTable* table = item.GetStyleTableRef().Get();
        const Style* own = table != nullptr ? table->FindOwnStyle(each.styleName) : nullptr;
        each.ownStyle = own != nullptr ? std::make_unique<Style>(*own) : nullptr;
        state.push_back(std::move(each));
    }
    return state;
}

bool SameState(const std::vector<BoxState>& a, const std::vector<BoxState>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const bool sameStyle = (a[i].ownStyle == nullptr) == (b[i].ownStyle == nullptr) &&
                               (a[i].ownStyle == nullptr || a[i].ownStyle->IsEqual(*b[i].ownStyle));
        if (!(a[i].bounds == b[i].bounds) || a[i].styleName != b[i].styleName || !sameStyle) {
            return false;
        }
    }
    return true;
}

class UndoStepsTest : public sample_app::Test {
protected:
    void SetUp() override {
        sample_app::Test::SetUp();
        // The program's own formats, as its start-up registers them; the quiet start leaves
        // them out.
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        QGuiApplication::clipboard()->clear();
        UT_ResetUndoHistoryForTesting();
    }
    void TearDown() override {
        UT_ResetUndoHistoryForTesting();
        sample_app::Test::TearDown();
    }
};

TEST_P(UndoStepsTest, EachChangeIsOneStepThatUndoAndRedoRestoreExactly) {
    using Change = std::function<void(UI_MainFrame&, UI_PageView&)>;
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"a box pasted onto the page",
         [](UI_MainFrame& frame, UI_PageView& view) {
             view.CopySelection(Qt::AltModifier); // the box itself, as Alt+Copy takes it
             // With no frame selected to take it, the paste is a new box of the page.
             view.SelectBox(nullptr, true);
             frame.RunCommand(ui_command::kPaste);
         }},
        {"the item's own style changed in the inspector",
         [](UI_MainFrame& frame, UI_PageView&) {
             frame.RunCommand(32919); // the style inspector
             UI_StyleInspector& inspector = *frame.StyleInspector();
             inspector.ShowStyleTable(false);
             ASSERT_EQ(inspector.GetMode(), UI_StyleInspector::kItemMode);
             const Style* current = inspector.CurrentStyle();
             Style changed = current != nullptr ? Style(*current) : Style();
             changed.SetMeasure(style_attr::RenderLength, 2750.0);
             inspector.ApplyStyle(changed);
             inspector.close();
         }},
    };
    const std::string design = folder + "/" + content_collection::Designs().front().file;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        UT_ResetUndoHistoryForTesting();
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        ASSERT_TRUE(winApp.OpenDocumentFile(design));
        winApp.MainWindow()->resize(900, 700);
        UI_MainFrame& frame = *winApp.MainFrame();
        UI_PageView& view = *frame.PageView(0);
        ASSERT_TRUE(view.HasPage());
        UI_PageItemBox* text = nullptr;
        for (const std::unique_ptr<UI_PageItemBox>& box : view.BoxList().Boxes()) {
            text = text == nullptr ? dynamic_cast<UI_TextFrameBox*>(box.get()) : text;
        }
        ASSERT_NE(text, nullptr);
        view.SelectBox(text, true);
        const std::vector<BoxState> before = PageState(view);
        ASSERT_FALSE(CanUndo());

        each.change(frame, view);
        const std::vector<BoxState> after = PageState(view);
        EXPECT_FALSE(SameState(before, after)) << "the change changed nothing";
        ASSERT_TRUE(CanUndo());

        for (int round = 0; round < 2; ++round) {
            frame.RunCommand(ui_command::kUndo);
            EXPECT_TRUE(SameState(PageState(view), before)) << "undo, round " << round;
            EXPECT_FALSE(CanUndo()) << "the change took more than one step";
            ASSERT_TRUE(CanRedo());
            frame.RunCommand(ui_command::kRedo);
            EXPECT_TRUE(SameState(PageState(view), after)) << "redo, round " << round;
            EXPECT_FALSE(CanRedo());
        }
        winApp.ExitInstance();
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, UndoStepsTest, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
