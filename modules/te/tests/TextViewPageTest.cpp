#include "te/TextViewPage.h"

#include "BasicTesting/TempFolder.h"
#include "ScreenTesting/QtWindowShot.h"
#include "TextBrowserTesting.h"
#include "WindowsUtility/WU_ObjectFile.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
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

class TextViewPageTest : public TextBrowserTest {
protected:
    TextViewPage& Show(size_t start) {
        Open(start);
        page_ = std::make_unique<TextViewPage>(browser_->ItemList(), &chooser_);
        page_->resize(500, 300);
        page_->show();
        return *page_;
    }
    void TearDown() override {
        page_.reset();
        TextBrowserTest::TearDown();
    }

    FakeChooser chooser_;
    std::unique_ptr<TextViewPage> page_;
};

TEST_F(TextViewPageTest, TheStyleListFollowsTheCaretAndAppliesTheChosenStyle) {
    TextViewPage& page = Show(1);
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
    // The editor fills the page but for the column of the style box and the buttons.
    const QRect editor = Editor().Control()->geometry();
    EXPECT_EQ(editor.topLeft(), QPoint(0, 0));
    EXPECT_EQ(editor.height(), 300);
    EXPECT_LE(editor.width(), 400);
    EXPECT_GE(page.StyleList()->parentWidget()->geometry().left(), editor.right());
    EXPECT_LE(page.ImportButton()->geometry().right(), 500);
    page.resize(100, 100);
    EXPECT_EQ(page.size(), QSize(400, 250));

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
    EXPECT_EQ(Items(*page.StyleList()), (QStringList{"Heading", "Normal"}));
    EXPECT_EQ(page.StyleList()->currentText(), "Normal");
}

TEST_F(TextViewPageTest, TheEditorOutlivesOrFollowsItsPage) {
    Show(1);
    page_.reset();
    EXPECT_EQ(Editor().Control()->parent(), nullptr);
    Show(1);
    browser_.reset();
    EXPECT_EQ(page_->findChild<QTextEdit*>(), nullptr);
}

TEST_F(TextViewPageTest, Screenshot) {
    QM_RUN_UNDER_XVFB();
    frames_[1].text = MakeText(u"Spring Catalogue\nOur new range of garden furniture arrives in "
                               u"March. Every piece is made from oak grown in managed forests.\n"
                               u"春のカタログ：新しい家具\nPrices from 49.00",
                               {{0, "Heading"}, {17, "Normal"}});
    TextViewPage& page = Show(1);
    page.resize(560, 300);
    const std::filesystem::path file = screen_testing::SaveWindow(page, "text-view-page");
    ASSERT_FALSE(file.empty());
    const QImage picture(QString::fromStdString(file.string()));
    EXPECT_EQ(picture.size(), QSize(560, 300));
}

} // namespace
