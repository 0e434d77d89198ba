// A person's own frame and the style inspector, in the real program on a fresh user's folders: a
// new book from a design, a text frame drawn (it takes the program's four default text styles),
// an RTF file with a heading, a body paragraph and bold, italic and large words imported into it
// through Edit, Import File into Frame; then Edit, Style Inspector: its Item list shows the drawn
// frame's own styles, and a style picked in the Book list is what the Style page names and the
// Font page shows. Screenshots inspector-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleTableControl.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItemInterface.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kInspectorRtfVariable = "QM_E2E_INSPECTOR_RTF";

// A heading and a body paragraph in styles of the file's own style sheet, the body with words
// set bold, italic and large in the file itself.
constexpr const char* kInspectorRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}\n"
    "\\pard\\plain\\s1 Spring fair\\par\n"
    "\\pard\\plain\\s0 Seedlings and cakes, {\\b bold} and {\\i italic} and {\\fs48 large} "
    "words.\\par}\n";
const std::u16string kInspectorHeading = u"Spring fair";
const std::u16string kInspectorBody = u"Seedlings and cakes";

UI_PageView* InspectorView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

UI_StyleInspector& InspectorWindow() {
    return *App()->MainFrame()->StyleInspector();
}

Text* InspectorStory(FrameItem* frame) {
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    return story != nullptr ? story->GetText() : nullptr;
}

// The names a list shows, in its order.
std::vector<std::string> ListNames(const QListWidget& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        names.push_back(list.item(i)->text().toStdString());
    }
    return names;
}

// The kind of style as the Style page numbers its radio buttons.
int CategoryIndexOf(const Style& style) {
    return style.HasCategory(kModifierCategory)    ? 2
           : style.HasCategory(kParagraphCategory) ? 1
           : style.HasCategory(kImageCategory)     ? 3
                                                   : 0;
}

struct InspectorSeen {
    FrameItem* frame = nullptr;
    // The imported story: the paragraph style at the heading and at the body, and the size and
    // weight of the heading's style as the story's tables find it for the page.
    std::string headingStyle;
    std::string bodyStyle;
    double headingSize = 0.0;
    int32_t headingWeight = 0;
    std::vector<std::string> frameStyles; // the frame's own table, "_Item Style" left out
    std::vector<std::string> itemList;    // the inspector's Item list
    std::string picked;                   // the style clicked in the Book list
    int pickedCategory = -1;
    std::string pickedFace;
    std::string styleName;  // what the Style page's name field shows
    int categoryShown = -2; // the Style page's checked kind of style
    std::string faceShown;  // what the Font page's face field shows
};

void WalkInspectorPath(const std::string& rtf, InspectorSeen& seen) {
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "inspector-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"frame drawn", [] { return InspectorView()->GetViewMode() == 1; },
              [&] {
                  const UI_PageItemBox* made = DrawFrameWithTool(*InspectorView(), 4, 4, 7, 7);
                  seen.frame = made != nullptr ? made->Item().GetFrameItem() : nullptr;
                  if (seen.frame == nullptr || !made->Item().IsTextFrame()) {
                      path.Fail("no text frame drawn");
                      return;
                  }
                  if (StyleTable* own = made->Item().GetObject()->GetStyleTable()) {
                      for (StyleTableIterator it(*own); Style* style = it.Current();
                           (void)it.Next()) {
                          if (style->GetName() != "_Item Style") {
                              seen.frameStyles.push_back(style->GetName());
                          }
                      }
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Import File into Frame"));
    path.Add(ChooseFileSteps(path, rtf, "inspector-2-import", "Open"));
    path.Add({"rtf imported and drawn",
              [&] {
                  Text* text = InspectorStory(seen.frame);
                  return text != nullptr && text->ToString().find(kInspectorHeading) == 0 &&
                         !InspectorView()->IsMarked() && !InspectorView()->RenderPosted();
              },
              [&] {
                  Text& text = *InspectorStory(seen.frame);
                  auto& runs = *static_cast<StyleAttributeList*>(
                      text.GetAttributeList(StyleAttributeList::kKindId));
                  const auto body = static_cast<int64_t>(text.ToString().find(kInspectorBody));
                  seen.headingStyle = runs.StyleNameAt(text.PositionAt(0));
                  seen.bodyStyle = runs.StyleNameAt(text.PositionAt(body));
                  const StyleTable* tables = runs.GetTable();
                  if (const Style* heading =
                          tables != nullptr ? tables->FindStyle(seen.headingStyle) : nullptr) {
                      (void)heading->GetMeasure(style_attr::FontSize, seen.headingSize);
                      (void)heading->GetLong(style_attr::FontWeight, seen.headingWeight);
                  }
                  (void)PageInkOnScreen(*InspectorView(), *App()->MainWindow());
                  path.Shot(*App()->MainWindow(), "inspector-3-imported");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Style Inspector"));
    path.Add(
        {"inspector on the item's table",
         [] {
             UI_StyleInspector& inspector = InspectorWindow();
             return inspector.isVisible() &&
                    inspector.Tabs()->indexOf(inspector.PageOfBit(0x001)) >= 0;
         },
         [&] {
             UI_StyleInspector& inspector = InspectorWindow();
             UI_StyleTableControl& tables = inspector.TablePanel();
             auto* item =
                 qobject_cast<QRadioButton*>(tables.Control(UI_StyleTableControl::kItemRadio));
             if (item == nullptr || !item->isChecked()) {
                 path.Fail("the Item table is not the one shown");
                 return;
             }
             seen.itemList = ListNames(*tables.List());
             path.Shot(inspector, "inspector-4-item-list");
             QAbstractButton* book =
                 qobject_cast<QAbstractButton*>(tables.Control(UI_StyleTableControl::kBookRadio));
             if (book == nullptr) {
                 path.Fail("no Book button");
                 return;
             }
             QTest::mouseClick(book, Qt::LeftButton);
             QListWidget& names = *tables.List();
             // Not the first entry, which the list selects by itself.
             QListWidgetItem* chosen = names.count() > 1 ? names.item(1) : names.item(0);
             if (chosen == nullptr) {
                 path.Fail("the Book list is empty");
                 return;
             }
             QTest::mouseClick(names.viewport(), Qt::LeftButton, {},
                               names.visualItemRect(chosen).center());
             seen.picked = chosen->text().toStdString();
             if (const Style* style = App()->Book()->GetStyleTable()->FindOwnStyle(seen.picked)) {
                 seen.pickedCategory = CategoryIndexOf(*style);
                 seen.pickedFace = "Times New Roman";
                 (void)style->GetString(style_attr::FontFace, seen.pickedFace);
             }
         }});
    path.Add({"style page on the picked style",
              [] { return InspectorWindow().TablePanel().HasSelection(); },
              [&] {
                  UI_StyleInspector& inspector = InspectorWindow();
                  QTabWidget& tabs = *inspector.Tabs();
                  QWidget* fontPage = inspector.PageOfBit(0x002);
                  const int fontTab = tabs.indexOf(fontPage);
                  QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {},
                                    tabs.tabBar()->tabRect(fontTab).center());
                  if (auto* face = fontPage->findChild<QComboBox*>(
                          QString::number(UI_FontPropertyPage::kFaceId))) {
                      seen.faceShown = face->currentText().toStdString();
                  }
                  QWidget* stylePage = inspector.PageOfBit(0x001);
                  const int styleTab = tabs.indexOf(stylePage);
                  QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {},
                                    tabs.tabBar()->tabRect(styleTab).center());
                  if (tabs.currentIndex() != styleTab) {
                      path.Fail("the Style page did not come up");
                      return;
                  }
                  if (auto* name = stylePage->findChild<QLineEdit*>(
                          QString::number(UI_TextStyleInfoPropertyPage::kNameId))) {
                      seen.styleName = name->text().toStdString();
                  }
                  seen.categoryShown = -1;
                  for (int i = 0; i < 4; ++i) {
                      const auto* radio = stylePage->findChild<QRadioButton*>(QString::number(
                          UI_TextStyleInfoPropertyPage::kCategoryId + static_cast<uint32_t>(i)));
                      if (radio != nullptr && radio->isChecked()) {
                          seen.categoryShown = i;
                      }
                  }
                  path.Shot(inspector, "inspector-5-style-page");
                  inspector.close();
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(ExitGivingUpChangesSteps(path));

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(StyleInspectorPath, TheItemListAndTheStylePageShowTheStylesOfTheSelection) {
    if (InStage() == "walk") {
        InspectorSeen seen;
        WalkInspectorPath(StageValue(kInspectorRtfVariable), seen);
        // The imported paragraphs keep the file's style names, and the heading's reaches the
        // page as the drawn frame's "Heading 1": 16 points, bold.
        EXPECT_EQ(seen.headingStyle, "Heading 1");
        EXPECT_EQ(seen.bodyStyle, "Normal");
        EXPECT_NEAR(seen.headingSize, 5644.896, 0.5);
        EXPECT_EQ(seen.headingWeight, 700);
        // The Item list is the drawn frame's own styles.
        std::sort(seen.frameStyles.begin(), seen.frameStyles.end());
        EXPECT_EQ(seen.frameStyles,
                  (std::vector<std::string>{"Heading 1", "Heading 2", "Heading 3", "Normal"}));
        std::sort(seen.itemList.begin(), seen.itemList.end());
        EXPECT_EQ(seen.itemList, seen.frameStyles);
        // The Style page names the style picked in the Book list, the Font page shows it.
        ASSERT_FALSE(seen.picked.empty());
        EXPECT_EQ(seen.styleName, seen.picked);
        EXPECT_EQ(seen.categoryShown, seen.pickedCategory);
        EXPECT_EQ(seen.faceShown, seen.pickedFace);
        return;
    }
    FreshUser user;
    user.Set(kInspectorRtfVariable, user.WriteFile("documents", "spring-fair.rtf", kInspectorRtf));
    const FreshUser::StageRun run = user.RunStage(
        "StyleInspectorPath.TheItemListAndTheStylePageShowTheStylesOfTheSelection", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
