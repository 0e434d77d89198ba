#include "te/TextViewPage.h"

#include "BasicTesting/TempFolder.h"
#include "ScreenTesting/QtWindowShot.h"
#include "TextBrowserTesting.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "bw/BrowserAccelerators.h"
#include "bw/BrowserCommands.h"
#include "bw/BrowserFrame.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using namespace text_browser_testing;

class FakeChooser : public WU_FileChooser {
public:
    std::optional<std::string> ChooseForSave(std::string_view) override { return std::nullopt; }
    std::optional<std::string> ChooseForOpen(std::string_view extension) override {
        asked = std::string(extension);
        return answer;
    }

    std::optional<std::string> answer;
    std::string asked;
};

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) {
        items << box.itemText(i);
    }
    return items;
}

// The text browser in its frame, whose factory puts the page in place of the thumbnail grid.
class TextViewPageTest : public TextBrowserTest {
protected:
    TextViewPage& Show(size_t start) {
        Open(start, false);
        frame_ = std::make_unique<BrowserFrame>(nullptr, *browser_, &factory_);
        frame_->Window()->show();
        auto* page = dynamic_cast<TextViewPage*>(frame_->ItemView());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    void TearDown() override {
        frame_.reset();
        TextBrowserTest::TearDown();
    }

    FakeChooser chooser_;
    TextBrowserControlFactory factory_{&chooser_};
    std::unique_ptr<BrowserFrame> frame_;
};

TEST_F(TextViewPageTest, TheStyleListFollowsTheCaretAndAppliesTheChosenStyle) {
    TextViewPage& page = Show(1);
    EXPECT_EQ(Editor().Control()->parentWidget(), page.Widget());
    EXPECT_EQ(Items(*page.StyleList()), (QStringList{"Heading", "Normal"}));
    EXPECT_EQ(page.StyleList()->currentText(), "Heading");
    EXPECT_TRUE(page.ModifyButton()->isEnabled());

    // A caret key moves the caret into the body; the list follows when the key is released.
    QTextEdit* editor = Editor().Control();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(editor, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(editor, &up);
    EXPECT_EQ(page.StyleList()->currentText(), "Normal");

    page.StyleList()->setCurrentIndex(0);
    emit page.StyleList()->activated(0);
    EXPECT_EQ(Editor().ParagraphStyleName(), "Heading");
    EXPECT_TRUE(browser_->IsModified());
}

TEST_F(TextViewPageTest, LayoutCommandsAndImport) {
    client_.canModifyStyle = false;
    TextViewPage& page = Show(1);
    EXPECT_FALSE(page.ModifyButton()->isEnabled());
    // The page takes the place of the grid; no side controls.
    EXPECT_EQ(page.Grid(), nullptr);
    EXPECT_EQ(page.SizePair(), nullptr);
    page.Move(0, 0, 500, 300);
    // The editor fills the page but for the column of the style box and the buttons, and an
    // edit survives the layout.
    Editor().InsertText(Text(u"x"));
    page.Move(0, 0, 520, 300);
    EXPECT_TRUE(browser_->IsModified());
    const QRect editor = Editor().Control()->geometry();
    EXPECT_EQ(editor.topLeft(), QPoint(0, 0));
    EXPECT_EQ(editor.height(), 300);
    EXPECT_LE(editor.width(), 420);
    EXPECT_GE(page.StyleList()->parentWidget()->geometry().left(), editor.right());
    EXPECT_LE(page.ImportButton()->geometry().right(), 520);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(page.FitSize(300, 300, width, height));
    EXPECT_EQ(QSize(width, height), QSize(400, 300));
    EXPECT_FALSE(page.FitSize(500, 300, width, height));

    EXPECT_TRUE(page.RunCommand(TextViewPage::ToEnd));
    EXPECT_EQ(page.StyleList()->currentText(), "Normal");
    EXPECT_TRUE(page.RunCommand(TextViewPage::SelectAll));
    EXPECT_TRUE(Editor().HasSelection());
    EXPECT_FALSE(page.RunCommand(1));

    test_support::TempFolder folder("qm-text-page");
    const std::string path = folder.Path("words.txt").string();
    std::ofstream(path) << "imported";
    chooser_.answer = path;
    page.ImportButton()->click();
    EXPECT_EQ(chooser_.asked, "txt");
    EXPECT_EQ(EditorText(), u"imported");
    EXPECT_EQ(page.Widget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text(),
              "1 word");
    EXPECT_EQ(page.StyleList()->currentText(), "Normal");
}

// The editor's keys are those of the resources' table 265: a key pressed in the editor runs the
// table's command in place of the control's own handling of it (the command shows the caret's
// style at once, before the key is let go), and every command the table names is one the page
// runs.
TEST_F(TextViewPageTest, TheEditorsKeysComeFromItsTable) {
    TextViewPage& page = Show(1);
    QTextEdit* editor = Editor().Control();
    auto press = [editor](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(editor, &event);
    };
    ASSERT_EQ(page.StyleList()->currentText(), "Heading");
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor->textCursor().position(), editor->toPlainText().size());
    EXPECT_EQ(page.StyleList()->currentText(), "Normal");
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor->textCursor().position(), 0);
    EXPECT_EQ(page.StyleList()->currentText(), "Heading");

    const std::vector<BrowserAccelerator> table =
        LoadBrowserAccelerators(TextViewPage::kAcceleratorTable);
    ASSERT_FALSE(table.empty());
    for (const BrowserAccelerator& key : table) {
        SCOPED_TRACE(key.keys.toString().toStdString());
        EXPECT_TRUE(page.RunCommand(static_cast<int32_t>(key.command)));
    }
}

TEST_F(TextViewPageTest, TheFrameAppliesThroughTheBrowserAndGivesTheEditorBack) {
    Show(1);
    Editor().InsertText(Text(u"New "));
    frame_->OnCommand(browser_command::kApply);
    ASSERT_EQ(client_.applied.size(), 1u);
    EXPECT_EQ(client_.applied[0].text->ToString(), u"New 見出し\nbody");
    // The frame's windows go with the frame; the editor keeps its text and history.
    frame_.reset();
    EXPECT_EQ(Editor().Control()->parent(), nullptr);
    EXPECT_EQ(EditorText(), u"New 見出し\nbody");
    EXPECT_TRUE(Editor().CanUndo());
}

// The text browser's frame as a person sees it: kept as <build>/screenshots/text-browser.png.
TEST_F(TextViewPageTest, Screenshot) {
    QM_RUN_UNDER_XVFB();
    frames_[1].text = MakeText(u"Spring Catalogue\nOur new range of garden furniture arrives in "
                               u"March. Every piece is made from oak grown in managed forests.\n"
                               u"春のカタログ：新しい家具\nPrices from 49.00",
                               {{0, "Heading"}, {17, "Normal"}});
    Show(1);
    const std::filesystem::path file =
        screen_testing::SaveWindow(*frame_->Window(), "text-browser");
    ASSERT_FALSE(file.empty());
    const QImage picture(QString::fromStdString(file.string()));
    EXPECT_EQ(picture.size(), frame_->Window()->size());
}

} // namespace
