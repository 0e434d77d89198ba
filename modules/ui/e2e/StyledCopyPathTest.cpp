// A person's styled copy through the real program, on a fresh user's folders: a new book from a
// design, the text browser opened on its first story through the pane column's Text button, a
// headline typed above the sample text and given the design's heading style from the style list,
// the headline copied with the keys (Home, Shift+Down, Ctrl+C) and applied; Edit Next> to another
// story, where Ctrl+Home and Ctrl+V paste the headline in its style; then an RTF file dropped on
// the editor, whose paragraphs come in their own styles; OK puts both into the story. The
// clipboard carries the program's private text, RTF and plain text. Screenshots
// styled-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "ScreenTesting/QtWindowShot.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "dwu/ClipboardFormats.h"
#include "make_content/ContentCollection.h"
#include "pg/RichTextEditView.h"
#include "te/TextBrowser.h"
#include "widgets/WU_ClipboardData.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kStyledRtfVariable = "QM_E2E_STYLED_RTF";
constexpr const char* kStyledDesignTab = "Newsletter";
// The sample designs' heading style.
const std::string kHeading(content_collection::kHeadingStyleName);
const QString kHeadline = "Spring Fair News";

// A headed paragraph and a body paragraph, in styles of the file's own style sheet that the
// book has too.
constexpr const char* kDroppedRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                    "{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}\n"
                                    "\\pard\\plain\\s1 Spring Market Hours\\par\n"
                                    "\\pard\\plain\\s0 Stalls open at nine.\\par}\n";
const QString kDroppedHead = "Spring Market Hours";
const QString kDroppedBody = "Stalls open at nine.";

UI_PageView* StyledPathView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

FrameItem* EditedFrame() {
    return App() != nullptr && App()->Browsers() != nullptr && App()->Browsers()->Texts()
               ? dynamic_cast<FrameItem*>(App()->Browsers()->Texts()->Stepper().CurrentFrame())
               : nullptr;
}

// The story a frame shows; the page's boxes are made again when the book changes, the frame
// item stays.
Text* StoryOf(FrameItem* frame) {
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    return story != nullptr ? story->GetText() : nullptr;
}

// The paragraph style at the first character of `what` in the story, or why there is none.
std::string StoryStyleOf(Text& text, const QString& what) {
    const size_t at = text.ToString().find(what.toStdU16String());
    if (at == std::u16string::npos) {
        return "not in the story";
    }
    auto& runs =
        *static_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId));
    return runs.StyleNameAt(text.PositionAt(static_cast<int64_t>(at)));
}

// The style of the editor's paragraph that holds `what`, as the editor shows it.
std::string EditorStyleOf(QTextEdit& editor, const QString& what) {
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(what)) {
            return RichTextEditView::StyleNameOf(block);
        }
    }
    return "not in the editor";
}

// The rows of the editor's paragraph holding `what` that show ink on the screen: a heading's
// are many more than body text's of letters that reach as high and as low. The first columns,
// where the caret may stand, are left out.
int InkRowsOnScreen(QTextEdit& editor, const QString& what) {
    QTextBlock block = editor.document()->begin();
    while (block.isValid() && !block.text().contains(what)) {
        block = block.next();
    }
    if (!block.isValid()) {
        return 0;
    }
    QRectF box = editor.document()->documentLayout()->blockBoundingRect(block);
    box.translate(-editor.horizontalScrollBar()->value(), -editor.verticalScrollBar()->value());
    QWidget& window = *editor.window();
    const QRect area(editor.viewport()->mapTo(&window, box.topLeft().toPoint()),
                     box.size().toSize());
    const QImage picture = window.screen()->grabWindow(window.winId()).toImage().copy(area);
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 8; x < picture.width() && !ink; ++x) {
            ink = picture.pixel(x, y) != qRgb(255, 255, 255);
        }
        rows += ink ? 1 : 0;
    }
    return rows;
}

void ClickButton(PersonPath& path, const QString& caption) {
    QAbstractButton* button = ButtonCaptioned(*TextBrowserWindow(), caption);
    if (button == nullptr || !button->isEnabled()) {
        path.Fail("no enabled " + caption.toStdString() + " button in the text browser");
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

struct StyledPathSeen {
    FrameItem* first = nullptr;
    FrameItem* second = nullptr;
    QStringList offered;
    QStringList expected;
    std::string pastedInEditor;
    std::string belowInEditor;
    int headlineRows = 0;
    int belowRows = 0;
    int droppedHeadRows = 0;
    int droppedBodyRows = 0;
    bool dropTaken = false;
    std::string droppedHeadInEditor;
    std::string droppedBodyInEditor;
    std::string headlineInStory;
    std::string droppedHeadInStory;
    std::string droppedBodyInStory;
    std::string firstStoryHeadline;
};

void WalkStyledCopyPath(const std::string& rtf) {
    StyledPathSeen seen;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kStyledDesignTab, "styled-1"));
    path.Add({"text button",
              [] { return StyledPathView() != nullptr && !StyledPathView()->IsMarked(); },
              [&] {
                  QAbstractButton* text = ButtonCaptioned(*App()->MainWindow(), "Text");
                  if (text == nullptr || !text->isEnabled()) {
                      path.Fail("no enabled Text button in the pane column");
                      return;
                  }
                  QTest::mouseClick(text, Qt::LeftButton);
              }});
    path.Add({"headline typed",
              [] {
                  return TextBrowserEditor() != nullptr && TextBrowserStyles() != nullptr &&
                         TextBrowserStyles()->count() > 0 && EditedFrame() != nullptr;
              },
              [&] {
                  seen.first = EditedFrame();
                  QWidget& window = *TextBrowserWindow();
                  window.raise();
                  window.activateWindow();
                  QTextEdit& editor = *TextBrowserEditor();
                  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                  QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
                  QTest::keyClicks(&editor, kHeadline);
                  QTest::keyClick(&editor, Qt::Key_Return);
                  // Back into the headline, where the style list follows the caret.
                  QTest::keyClick(&editor, Qt::Key_Up);
              }});
    path.Add(ChooseParagraphStyleSteps(path, kHeading, "styled-2-styles"));
    path.Add({"headline copied",
              [] {
                  QComboBox* styles = TextBrowserStyles();
                  return styles != nullptr && !styles->view()->isVisible() &&
                         styles->currentText().toStdString() == kHeading;
              },
              [&] {
                  QTextEdit& editor = *TextBrowserEditor();
                  // The whole paragraph with its break, as a person selects it.
                  QTest::keyClick(&editor, Qt::Key_Home);
                  QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
                  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
                  const QMimeData* data = QApplication::clipboard()->mimeData();
                  seen.offered = data != nullptr ? data->formats() : QStringList();
                  seen.expected = {
                      "text/plain",
                      WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::RichText]),
                      WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::PrivateText])};
                  path.Shot(*TextBrowserWindow(), "styled-3-copied");
                  ClickButton(path, "Apply");
              }});
    path.Add({"first story applied",
              [&] {
                  Text* text = StoryOf(seen.first);
                  return text != nullptr &&
                         text->ToString().starts_with(kHeadline.toStdU16String()) &&
                         !App()->Browsers()->Texts()->IsModified();
              },
              [&] {
                  seen.firstStoryHeadline = StoryStyleOf(*StoryOf(seen.first), kHeadline);
                  ClickButton(path, "Edit Next>");
              }});
    path.Add({"pasted into another story",
              [&] {
                  FrameItem* frame = EditedFrame();
                  return frame != nullptr && frame != seen.first &&
                         StoryOf(frame) != StoryOf(seen.first) && TextBrowserEditor() != nullptr;
              },
              [&] {
                  seen.second = EditedFrame();
                  QTextEdit& editor = *TextBrowserEditor();
                  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                  QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
                  QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
              }});
    path.Add({"rtf file dropped",
              [] {
                  QTextEdit* editor = TextBrowserEditor();
                  return editor != nullptr && editor->document()->begin().text() == kHeadline;
              },
              [&] {
                  QTextEdit& editor = *TextBrowserEditor();
                  seen.pastedInEditor = EditorStyleOf(editor, kHeadline);
                  seen.belowInEditor =
                      RichTextEditView::StyleNameOf(editor.document()->begin().next());
                  path.Shot(*TextBrowserWindow(), "styled-4-pasted");
                  seen.headlineRows = InkRowsOnScreen(editor, kHeadline);
                  seen.belowRows = InkRowsOnScreen(editor, "Replace this text");
                  // A paragraph of its own at the end, and the file dropped there.
                  QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
                  QTest::keyClick(&editor, Qt::Key_Return);
                  seen.dropTaken =
                      DropFileOn(*editor.viewport(), editor.cursorRect().center(), rtf);
              }});
    path.Add({"applied with OK",
              [] {
                  QTextEdit* editor = TextBrowserEditor();
                  return editor != nullptr && editor->toPlainText().contains(kDroppedBody);
              },
              [&] {
                  QTextEdit& editor = *TextBrowserEditor();
                  seen.droppedHeadInEditor = EditorStyleOf(editor, kDroppedHead);
                  seen.droppedBodyInEditor = EditorStyleOf(editor, kDroppedBody);
                  path.Shot(*TextBrowserWindow(), "styled-5-dropped");
                  seen.droppedHeadRows = InkRowsOnScreen(editor, kDroppedHead);
                  seen.droppedBodyRows = InkRowsOnScreen(editor, kDroppedBody);
                  ClickButton(path, "OK");
              }});
    path.Add({"second story applied",
              [&] {
                  Text* text = StoryOf(seen.second);
                  return text != nullptr &&
                         text->ToString().find(kDroppedBody.toStdU16String()) !=
                             std::u16string::npos &&
                         !StyledPathView()->IsMarked();
              },
              [&] {
                  Text& text = *StoryOf(seen.second);
                  seen.headlineInStory = StoryStyleOf(text, kHeadline);
                  seen.droppedHeadInStory = StoryStyleOf(text, kDroppedHead);
                  seen.droppedBodyInStory = StoryStyleOf(text, kDroppedBody);
                  App()->MainWindow()->activateWindow();
                  (void)PageInkOnScreen(*StyledPathView(), *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "styled-6-page");
                  App()->MainWindow()->close();
              }});
    // The book was a trial: it is not kept.
    path.Add(LeaveWithoutSavingStep(path));

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);

    // The copy offered the program's private text, RTF and plain text.
    for (const QString& type : seen.expected) {
        EXPECT_TRUE(seen.offered.contains(type)) << type.toStdString();
    }
    EXPECT_EQ(seen.firstStoryHeadline, kHeading);
    // The pasted headline kept its style in the other story; the paragraph it went before kept
    // its own.
    EXPECT_EQ(seen.pastedInEditor, kHeading);
    EXPECT_EQ(seen.belowInEditor, "Normal");
    EXPECT_EQ(seen.headlineInStory, kHeading);
    // The screen shows it so: the headline's letters stand much taller than the body text's.
    EXPECT_GT(seen.belowRows, 0);
    EXPECT_GT(seen.headlineRows * 10, seen.belowRows * 13)
        << seen.headlineRows << " rows against " << seen.belowRows;
    // The dropped file came in with its paragraphs' styles, as a copy.
    EXPECT_TRUE(seen.dropTaken);
    EXPECT_EQ(seen.droppedHeadInEditor, kHeading);
    EXPECT_EQ(seen.droppedBodyInEditor, "Normal");
    EXPECT_EQ(seen.droppedHeadInStory, kHeading);
    EXPECT_EQ(seen.droppedBodyInStory, "Normal");
    EXPECT_GT(seen.droppedBodyRows, 0);
    EXPECT_GT(seen.droppedHeadRows * 10, seen.droppedBodyRows * 13)
        << seen.droppedHeadRows << " rows against " << seen.droppedBodyRows;
}

TEST(StyledCopyPath, AStyledParagraphCopiedIntoAnotherStoryAndAnRtfFileDropped) {
    if (InStage() == "styled") {
        WalkStyledCopyPath(StageValue(kStyledRtfVariable));
        return;
    }
    FreshUser user;
    user.Set(kStyledRtfVariable, user.WriteFile("documents", "market-hours.rtf", kDroppedRtf));
    const FreshUser::StageRun run = user.RunStage(
        "StyledCopyPath.AStyledParagraphCopiedIntoAnotherStoryAndAnRtfFileDropped", "styled");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
