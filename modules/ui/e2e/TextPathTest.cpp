// A person's text path through the real program, on a fresh user's folders: a new book from a
// design, its first text frame opened in the text browser through the pane column's Text button
// (a design's frames take no clicks on the page outside authoring mode), a paragraph typed in the
// browser's editor and given a paragraph style from the editor's style list, applied with OK and
// seen on the page; then an RTF file with a bold paragraph imported into that frame (the text
// browser left it selected) through Edit, Import File into Frame, and the book saved through
// Save As and read back. Screenshots text-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "ScreenTesting/QtWindowShot.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Sections/ArticleFlowEntryIterator.h"
#include "FileStorage/StructuredStorage.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "te/TextBrowser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kTextBookVariable = "QM_E2E_TEXT_BOOK";
constexpr const char* kTextRtfVariable = "QM_E2E_TEXT_RTF";
constexpr const char* kTextDesignTab = "Newsletter";

// What the person types: long enough to ink more of the page than the design's sample sentence.
const QString kTypedParagraph =
    "Our spring fair opens on the first Saturday of May, with seedlings, tools and cakes on "
    "every table of the old market hall.";

// Two paragraphs, the second all in a bold character style of the file's own style sheet.
constexpr const char* kTextRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                 "{\\stylesheet{\\s0 Normal;}{\\*\\cs10 \\b Strong;}}\n"
                                 "\\pard\\plain\\s0 The first paragraph comes from a file.\\par\n"
                                 "\\pard\\plain\\s0 {\\cs10\\b The second paragraph is bold.}}\n";
const std::u16string kRtfFirst = u"The first paragraph comes from a file.";
const std::u16string kRtfSecond = u"The second paragraph is bold.";
constexpr const char* kRtfBoldStyle = "Strong";

UI_PageView* TextPathView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// The page view's viewport as the screen shows it.
QImage TextPathViewPicture(UI_PageView& view) {
    QWidget& window = *App()->MainWindow();
    const QRect area(view.viewport()->mapTo(&window, QPoint(0, 0)), view.viewport()->size());
    QScreen* screen = window.screen();
    return screen != nullptr ? screen->grabWindow(window.winId()).toImage().copy(area) : QImage();
}

// The boxes of a page view are made again when the book changes; the frame item stays.
Text* StoryTextOf(FrameItem* frame) {
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    return story != nullptr ? story->GetText() : nullptr;
}

StyleAttributeList& TextPathRuns(Text& text) {
    return *static_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId));
}

// Where the RTF's paragraphs and their bold run stand, as one line to compare:
// "<text> | <paragraph style at 0> | <modifier in the first> | <modifier in the second>".
std::string RtfStoryLine(Text& text) {
    const std::u16string chars = text.ToString();
    const size_t second = chars.find(kRtfSecond);
    if (second == std::u16string::npos) {
        return "no second paragraph in: " + std::string(chars.begin(), chars.end());
    }
    StyleAttributeList& runs = TextPathRuns(text);
    return std::string(chars.begin(), chars.end()) + " | " + runs.StyleNameAt(text.PositionAt(0)) +
           " | " + runs.ModifierNameAt(text.PositionAt(3)) + " | " +
           runs.ModifierNameAt(text.PositionAt(static_cast<int64_t>(second))) + "," +
           runs.ModifierNameAt(
               text.PositionAt(static_cast<int64_t>(second + kRtfSecond.size() - 1)));
}

std::string ExpectedRtfStoryLine() {
    const std::u16string chars = kRtfFirst + u"\n" + kRtfSecond;
    return std::string(chars.begin(), chars.end()) + " | Normal |  | " + kRtfBoldStyle + "," +
           kRtfBoldStyle;
}

struct TextPathSeen {
    FrameItem* frame = nullptr;
    QImage before;
    double inkBefore = 0.0;
    QImage after;
    double inkAfter = 0.0;
    std::string chosenStyle;
    std::u16string storyAfterOk;
    std::string styleAfterOk;
    std::string rtfStory;
};

void WalkTextPath(const std::string& book, const std::string& rtf) {
    TextPathSeen seen;
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kTextDesignTab, "text-1"));
    path.Add({"text button",
              [] { return TextPathView() != nullptr && !TextPathView()->IsMarked(); },
              [&] {
                  UI_PageView& view = *TextPathView();
                  seen.inkBefore = PageInkOnScreen(view, *App()->MainWindow());
                  seen.before = TextPathViewPicture(view);
                  QAbstractButton* text = ButtonCaptioned(*App()->MainWindow(), "Text");
                  if (text == nullptr || !text->isEnabled()) {
                      path.Fail("no enabled Text button in the pane column");
                      return;
                  }
                  QTest::mouseClick(text, Qt::LeftButton);
              }});
    path.Add({"text browser shown",
              [] {
                  return TextBrowserEditor() != nullptr && TextBrowserStyles() != nullptr &&
                         TextBrowserStyles()->count() > 0;
              },
              [&] {
                  QWidget& window = *TextBrowserWindow();
                  seen.frame = dynamic_cast<FrameItem*>(
                      App()->Browsers()->Texts()->Stepper().CurrentFrame());
                  if (seen.frame == nullptr) {
                      path.Fail("the text browser edits no frame");
                      return;
                  }
                  window.raise();
                  window.activateWindow();
                  path.Shot(window, "text-2-browser");
                  // The person's paragraph in place of the design's sample text.
                  QTextEdit& editor = *TextBrowserEditor();
                  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
                  QTest::keyClicks(&editor, kTypedParagraph);
              }});
    path.Add({"style picked", [] { return TextBrowserStyles() != nullptr; },
              [&] {
                  QComboBox& styles = *TextBrowserStyles();
                  // Another style than the one the paragraph stands in, a heading where there is
                  // one.
                  const QString current = styles.currentText();
                  int pick = -1;
                  for (int i = 0; i < styles.count(); ++i) {
                      if (styles.itemText(i) != current &&
                          (pick < 0 || styles.itemText(i).startsWith("Heading"))) {
                          pick = i;
                      }
                  }
                  if (pick < 0) {
                      path.Fail("no other paragraph style than " + current.toStdString());
                      return;
                  }
                  seen.chosenStyle = styles.itemText(pick).toStdString();
              }});
    path.Add(ChooseParagraphStyleSteps(path, seen.chosenStyle, "text-3-styles"));
    path.Add({"applied with OK",
              [&] {
                  QComboBox* styles = TextBrowserStyles();
                  return styles != nullptr && !styles->view()->isVisible() &&
                         styles->currentText().toStdString() == seen.chosenStyle;
              },
              [&] {
                  QWidget& window = *TextBrowserWindow();
                  path.Shot(window, "text-4-typed");
                  QAbstractButton* ok = ButtonCaptioned(window, "OK");
                  if (ok == nullptr) {
                      path.Fail("no OK button");
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add({"page drawn again",
              [&] {
                  Text* text = StoryTextOf(seen.frame);
                  return text != nullptr && text->ToString() == kTypedParagraph.toStdU16String() &&
                         !TextPathView()->IsMarked();
              },
              [&] {
                  Text& text = *StoryTextOf(seen.frame);
                  seen.storyAfterOk = text.ToString();
                  seen.styleAfterOk = TextPathRuns(text).StyleNameAt(text.PositionAt(0));
                  App()->MainWindow()->activateWindow();
                  UI_PageView& view = *TextPathView();
                  // The render comes after the paint that the change asked for.
                  (void)screen_testing::ProcessEventsUntil([&] {
                      seen.after = TextPathViewPicture(view);
                      return !view.IsMarked() && !view.RenderPosted() && seen.after != seen.before;
                  });
                  seen.inkAfter = PageInkOnScreen(view, *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "text-5-applied");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Import File into Frame"));
    path.Add(ChooseFileSteps(path, rtf, "text-6-import", "Open"));
    path.Add({"rtf imported",
              [&] {
                  Text* text = StoryTextOf(seen.frame);
                  return text != nullptr &&
                         text->ToString().find(kRtfSecond) != std::u16string::npos &&
                         !TextPathView()->IsMarked();
              },
              [&] {
                  seen.rtfStory = RtfStoryLine(*StoryTextOf(seen.frame));
                  (void)PageInkOnScreen(*TextPathView(), *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "text-7-imported");
                  // Back to the main window for its File menu.
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "text-8-save-as", "Save"));
    path.Add({"saved", [&] { return fs::exists(book) && App()->BookPath() == book; },
              [] { App()->MainWindow()->close(); }});

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);

    // The typed paragraph is the frame's story, in the style chosen, and the page shows it.
    EXPECT_EQ(seen.storyAfterOk, kTypedParagraph.toStdU16String());
    EXPECT_FALSE(seen.chosenStyle.empty());
    EXPECT_EQ(seen.styleAfterOk, seen.chosenStyle);
    EXPECT_NE(seen.before, seen.after) << "the page looks as before the edit";
    EXPECT_GT(seen.inkAfter, seen.inkBefore);
    // The RTF's two paragraphs replaced it, the second in the file's bold character style.
    EXPECT_EQ(seen.rtfStory, ExpectedRtfStoryLine());

    // The saved book holds the imported story as the person left it.
    RegisterBookKinds();
    BookWorkspace saved;
    StructuredStorage root{FileName(book), StorageModeRead};
    ASSERT_TRUE(root.IsOk()) << book;
    ASSERT_TRUE(saved.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
    ArticleTextIterator stories(saved, 1, nullptr, false);
    std::string found;
    for (uint32_t i = 0; i < stories.GetCount(); ++i, (void)stories.Advance()) {
        Text* text = stories.GetCurrent() != nullptr ? stories.GetCurrent()->GetText() : nullptr;
        if (text != nullptr && text->ToString().find(kRtfFirst) != std::u16string::npos) {
            found = RtfStoryLine(*text);
        }
    }
    EXPECT_EQ(found, ExpectedRtfStoryLine());
}

TEST(TextPath, TypeApplyAParagraphAndImportRtf) {
    if (InStage() == "text") {
        WalkTextPath(StageValue(kTextBookVariable), StageValue(kTextRtfVariable));
        return;
    }
    FreshUser user;
    const std::string rtf = user.Folder("documents") + "/spring-fair.rtf";
    {
        std::ofstream out(rtf, std::ios::binary);
        out << kTextRtf;
        ASSERT_TRUE(out.good()) << rtf;
    }
    user.Set(kTextBookVariable, user.Folder("books") + "/spring.qmk");
    user.Set(kTextRtfVariable, rtf);
    const FreshUser::StageRun run =
        user.RunStage("TextPath.TypeApplyAParagraphAndImportRtf", "text");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
