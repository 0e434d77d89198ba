// A person restyling a book, in the real program's runs on a fresh user's folders: a new book
// from a design saved under a name; then the story's paragraph style changed in the style
// inspector (its alignment on the format page, its colour on the colour page), Edit Undo and
// Redo, and File Save; then another colour scheme of the design picked in the colour-scheme
// browser and applied, and File Save. The saved book is read back for the
// scheme and the style. The story's text is looked at on screen: drawn in the palette's
// "Accent" of the first scheme once styled and when the book is opened again, and in the new
// scheme's "Accent" once that is applied. Each step keeps a screenshot, style-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleInspectorControl.h"
#include "ui/styles/UI_StyleTableControl.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItemInterface.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "bw/BrowserFrame.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPaintView.h"
#include "bw/BrowserScrollView.h"
#include "cbr/PaletteBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kStyleBookVariable = "QM_E2E_STYLED_BOOK";
constexpr const char* kStyleDesignTab = "Newsletter";
constexpr const char* kStyleAccentName = "Accent";

UI_PageView* StyleFirstView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// The page view's pixels as the screen shows them now.
QImage StylePageGrab() {
    UI_PageView& view = *StyleFirstView();
    QWidget& window = *App()->MainWindow();
    const QRect area(view.viewport()->mapTo(&window, QPoint(0, 0)), view.viewport()->size());
    QScreen* screen = window.screen();
    return screen != nullptr ? screen->grabWindow(window.winId()).toImage().copy(area) : QImage();
}

// The page view's pixels once its render has come.
QImage StylePageOnScreen() {
    (void)PageInkOnScreen(*StyleFirstView(), *App()->MainWindow());
    return StylePageGrab();
}

// Whether the page shows what it showed in `picture`, all drawn.
bool StylePageShows(const QImage& picture) {
    return !StyleFirstView()->IsMarked() && StylePageGrab() == picture;
}

std::string StyleCurrentScheme(BookWorkspace& book) {
    std::string name;
    (void)book.GetPalette().CurrentSchemeName(name);
    return name;
}

// The colour of the palette's "Accent" in the book's current scheme, as the screen shows it.
std::optional<QColor> StyleAccent(BookWorkspace& book) {
    const Palette& palette = book.GetPalette();
    int32_t id = 0;
    PaletteColour value;
    if (!palette.Entries().FindByName(kStyleAccentName, id) || !palette.GetValue(id, value)) {
        return std::nullopt;
    }
    return QColor(value.colour.red, value.colour.green, value.colour.blue);
}

// Where the story's text frame lies in the page view's pixels, its edges (where outlines and
// handles are drawn) left out; empty when the page shows none.
QRect StyleStoryArea() {
    UI_PageView& view = *StyleFirstView();
    for (const auto& box : view.BoxList()) {
        FrameItem* frame = box->Item().GetFrameItem();
        if (frame != nullptr && frame->IsTextFrame() && frame->GetArticleFlow() != nullptr) {
            const UT_IntRect r = view.DeviceRectOf(*box);
            return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))
                .adjusted(4, 4, -4, -4);
        }
    }
    return {};
}

// The text's ink in an area of the page: anti-aliased letters of one colour on white paper are
// that colour mixed with white. Strong pixels are those more than half ink; matching ones lie
// near the white-to-colour line.
struct StyleInk {
    int strong = 0;
    int matching = 0;
    std::string Describe() const {
        return std::to_string(matching) + " of " + std::to_string(strong) + " strong pixels";
    }
};

StyleInk StyleInkOf(const QImage& page, const QRect& area, const QColor& colour) {
    constexpr double kTolerance = 40.0;
    const double ink[3] = {255.0 - colour.red(), 255.0 - colour.green(), 255.0 - colour.blue()};
    const double inkSquared = ink[0] * ink[0] + ink[1] * ink[1] + ink[2] * ink[2];
    StyleInk found;
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            const double away[3] = {255.0 - pixel.red(), 255.0 - pixel.green(),
                                    255.0 - pixel.blue()};
            const double share =
                (away[0] * ink[0] + away[1] * ink[1] + away[2] * ink[2]) / inkSquared;
            // A black pixel is far along the line towards any colour: it counts by its own
            // darkness too, so that black text never passes as coloured.
            const double darkness = std::max({away[0], away[1], away[2]}) / 255.0;
            if (std::max(share, darkness) < 0.5) {
                continue;
            }
            ++found.strong;
            double off = 0.0;
            for (int c = 0; c < 3; ++c) {
                off = std::max(off, std::abs(away[c] - share * ink[c]));
            }
            found.matching += off <= kTolerance ? 1 : 0;
        }
    }
    return found;
}

// Whether the story's text on screen is drawn in the colour: enough strong pixels, nearly all
// of them of the colour. A failure says what was seen.
bool StyleTextDrawnIn(PersonPath& path, const QColor& colour, const char* what) {
    const QRect area = StyleStoryArea();
    const StyleInk ink = StyleInkOf(StylePageGrab(), area, colour);
    constexpr int kLeastStrong = 20;
    if (area.isEmpty() || ink.strong < kLeastStrong || ink.matching * 10 < ink.strong * 9) {
        path.Fail(std::string("the text is not drawn in ") + what + " " +
                  colour.name().toStdString() + ": " + ink.Describe());
        return false;
    }
    return true;
}

// A person going back to the main window from a tool window clicks its title bar; with no window
// manager on the test's display the program is asked directly.
PathStep StyleBackToMainWindow(const char* name) {
    return {name, [] { return true; },
            [] {
                App()->MainWindow()->raise();
                App()->MainWindow()->activateWindow();
            }};
}

void StyleClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Where the first run leaves what the second checks: the name of the style it changed and the
// alignment the style had before.
constexpr const char* kStyleNoteVariable = "QM_E2E_STYLE_NOTE";

// The book's own style of the name; null when there is none.
const Style* StyleOfBook(BookWorkspace& book, const std::string& name) {
    StyleTable* table = book.GetStyleTable();
    return table != nullptr ? table->FindOwnStyle(name) : nullptr;
}

uint16_t StyleAlignment(const Style* style) {
    uint16_t alignment = 0;
    if (style != nullptr) {
        (void)style->GetUShort(style_attr::Alignment, alignment);
    }
    return alignment;
}

UI_StyleInspector& StyleInspectorWindow() {
    return *App()->MainFrame()->StyleInspector();
}

// Shows the inspector's page for the mask bit as a person does, by its tab.
bool StyleShowPage(UI_StyleInspector& inspector, uint32_t bit) {
    QTabWidget& tabs = *inspector.Tabs();
    const int index = tabs.indexOf(inspector.PageOfBit(bit));
    if (index < 0) {
        return false;
    }
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
    return tabs.currentIndex() == index;
}

// Steps a combo box with the Down key, as a person does, until its text starts with `text`.
bool StyleChooseInCombo(QComboBox& combo, const QString& text) {
    combo.setFocus();
    for (int i = 0; i <= combo.count(); ++i) {
        if (combo.currentText().startsWith(text)) {
            return true;
        }
        QTest::keyClick(&combo, i < combo.count() && combo.currentIndex() + 1 < combo.count()
                                    ? Qt::Key_Down
                                    : Qt::Key_Home);
    }
    return combo.currentText().startsWith(text);
}

QComboBox* StyleCombo(QWidget& page, uint32_t id) {
    return page.findChild<QComboBox*>(QString::number(id));
}

QAbstractButton* StyleButton(QWidget& panel, uint32_t id) {
    return panel.findChild<QAbstractButton*>(QString::number(id));
}

// The book named on the command line drawn in a window of 1000 by 760; then `act`.
PathStep StyleBookShownStep(const std::string& book, std::function<void()> act) {
    return {"book shown",
            [book] {
                return App() != nullptr && App()->BookPath() == book &&
                       App()->MainFrame() != nullptr && App()->MainWindow()->isVisible() &&
                       StyleFirstView() != nullptr && StyleFirstView()->HasPage() &&
                       !StyleFirstView()->IsMarked();
            },
            [act = std::move(act)] {
                App()->MainWindow()->resize(1000, 760);
                act();
            }};
}

// The first run: a new book from a design, saved as `book` through the file chooser.
void WalkNewStyleBook(const std::string& book) {
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kStyleDesignTab, "style-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "style-1-save-as", "Save"));
    path.Add({"saved", [&] { return fs::exists(book) && App()->BookPath() == book; },
              [&] { App()->MainWindow()->close(); }});

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The second run: the saved book opened, the story's paragraph style centred and coloured with
// the palette's "Accent" in the style inspector, undone and redone, and File Save.
void WalkStyleChange(const std::string& book, const std::string& noteFile) {
    std::string styleName;
    uint16_t alignmentBefore = 0;
    QImage pageBefore;
    QImage pageStyled;
    PersonPath path;
    // The inspector works on the selection: the text browser selects the frame of the story it
    // shows.
    path.Add(StyleBookShownStep(book, [&] { pageBefore = StylePageOnScreen(); }));
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Texts"));
    path.Add({"text frame selected",
              [] {
                  PageItemInterface* item = App()->Document()->GetSelectedItem();
                  FrameItem* frame = item != nullptr ? item->GetFrameItem() : nullptr;
                  return frame != nullptr && frame->IsTextFrame() &&
                         frame->GetArticleFlow() != nullptr;
              },
              [&] {
                  // Done with the browser: Cancel leaves the selection and gives the main
                  // window back its menus.
                  QWidget& texts = *App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kText);
                  path.Shot(texts, "style-2-texts");
                  QAbstractButton* cancel = ButtonCaptioned(texts, "Cancel");
                  if (cancel == nullptr) {
                      path.Fail("no Cancel button");
                      return;
                  }
                  StyleClick(cancel);
              }});
    path.Add(StyleBackToMainWindow("main window after the text browser"));
    // The story's frame is the person's to change: selected, it shows its handles, and the page
    // before the change is the page as it shows now.
    path.Add({"story's frame selected", [] { return !StyleFirstView()->IsMarked(); },
              [&] { pageBefore = StylePageOnScreen(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Style Inspector"));
    path.Add({"inspector shown",
              [] {
                  UI_StyleInspector& inspector = StyleInspectorWindow();
                  return inspector.isVisible() &&
                         inspector.Tabs()->indexOf(inspector.PageOfBit(0x008)) >= 0;
              },
              [&] {
                  UI_StyleInspector& inspector = StyleInspectorWindow();
                  path.Shot(inspector, "style-3-inspector");
                  // The story's paragraphs take "Normal" from the book's table of styles (the
                  // frame's and the story's hold none of their own), chosen by its radio button.
                  QAbstractButton* bookTable =
                      StyleButton(inspector.TablePanel(), UI_StyleTableControl::kBookRadio);
                  if (bookTable == nullptr) {
                      path.Fail("no Book button");
                      return;
                  }
                  StyleClick(bookTable);
                  QListWidget& names = *inspector.TablePanel().List();
                  const QList<QListWidgetItem*> normal =
                      names.findItems("Normal", Qt::MatchExactly);
                  QListWidgetItem* item = !normal.isEmpty() ? normal.front() : names.item(0);
                  if (item == nullptr) {
                      path.Fail("the story has no styles");
                      return;
                  }
                  QTest::mouseClick(names.viewport(), Qt::LeftButton, {},
                                    names.visualItemRect(item).center());
                  styleName = item->text().toStdString();
                  alignmentBefore = StyleAlignment(StyleOfBook(*App()->Book(), styleName));
              }});
    path.Add({"format page", [&] { return StyleInspectorWindow().TablePanel().HasSelection(); },
              [&] {
                  UI_StyleInspector& inspector = StyleInspectorWindow();
                  if (!StyleShowPage(inspector, 0x008)) {
                      path.Fail("no format page");
                      return;
                  }
                  QComboBox* alignment = StyleCombo(*inspector.PageOfBit(0x008),
                                                    UI_TextFormatPropertyPage::kAlignmentId);
                  if (alignment == nullptr || !StyleChooseInCombo(*alignment, "Centre")) {
                      path.Fail("no Centre alignment");
                      return;
                  }
                  if (!StyleShowPage(inspector, 0x004)) {
                      path.Fail("no colour page");
                      return;
                  }
                  QWidget& colours = *inspector.PageOfBit(0x004);
                  QComboBox* mode = StyleCombo(colours, UI_ColourPropertyPage::kModeId);
                  QComboBox* name = StyleCombo(colours, UI_ColourPropertyPage::kNameId);
                  if (mode == nullptr || !StyleChooseInCombo(*mode, "Solid") || name == nullptr ||
                      !StyleChooseInCombo(*name, kStyleAccentName)) {
                      path.Fail("no solid Accent colour");
                      return;
                  }
                  path.Shot(inspector, "style-4-colour-page");
                  QAbstractButton* applyAll =
                      StyleButton(inspector.InspectorPanel(), UI_StyleInspectorControl::kApplyAll);
                  if (applyAll == nullptr || !applyAll->isEnabled()) {
                      path.Fail("Apply All is not there to press");
                      return;
                  }
                  StyleClick(applyAll);
              }});
    path.Add(StyleBackToMainWindow("main window after the inspector"));
    // The style changed in the book, and the page drawn anew with it.
    path.Add({"page drawn with the changed style",
              [&] {
                  return StyleAlignment(StyleOfBook(*App()->Book(), styleName)) !=
                             alignmentBefore &&
                         !StyleFirstView()->IsMarked() &&
                         ChangedShare(pageBefore, StylePageGrab()) > 0.0;
              },
              [&] {
                  pageStyled = StylePageOnScreen();
                  path.Shot(*App()->MainWindow(), "style-5-styled");
                  const std::optional<QColor> accent = StyleAccent(*App()->Book());
                  if (!accent) {
                      path.Fail("the palette has no Accent");
                      return;
                  }
                  (void)StyleTextDrawnIn(path, *accent, "the scheme's Accent");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Undo"));
    path.Add({"page drawn as before the change",
              [&] {
                  return StyleAlignment(StyleOfBook(*App()->Book(), styleName)) ==
                             alignmentBefore &&
                         StylePageShows(pageBefore);
              },
              [&] { path.Shot(*App()->MainWindow(), "style-6-undone"); }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Redo"));
    path.Add({"page drawn with the style redone",
              [&] {
                  return StyleAlignment(StyleOfBook(*App()->Book(), styleName)) !=
                             alignmentBefore &&
                         StylePageShows(pageStyled);
              },
              [] {}});
    // Image Style on the story's text frame opens the frame's own styles in the style table
    // window. The frame has none: it is given the default styles the book lacks, not a Normal of
    // its own that would take the book's palette-coloured Normal from its text (the next run
    // checks the text's colour).
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Image Style"));
    path.Add({"the frame's style table window",
              [] {
                  QWidget* modal = QApplication::activeModalWidget();
                  return modal != nullptr && modal->windowTitle() == "Styles";
              },
              [&path] {
                  QWidget& window = *QApplication::activeModalWidget();
                  path.Shot(window, "style-6b-frame-styles");
                  const QListWidget* list = window.findChild<QListWidget*>();
                  if (list == nullptr || list->count() == 0) {
                      path.Fail("the style table window lists no styles");
                  } else if (!list->findItems("Normal", Qt::MatchExactly).isEmpty()) {
                      path.Fail("the frame was given a Normal of its own");
                  }
                  QAbstractButton* close = ButtonCaptioned(window, "Close");
                  if (close == nullptr) {
                      path.Fail("no Close button");
                      return;
                  }
                  StyleClick(close);
              }});
    path.Add(StyleBackToMainWindow("main window after the frame's styles"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    path.Add({"saved", [] { return !App()->Document()->IsModified(); },
              [] { App()->MainWindow()->close(); }});
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    std::ofstream(noteFile) << styleName << '\n' << alignmentBefore << '\n';
}

// The third run: the saved book opened, another colour scheme of its design picked in the
// colour-scheme browser and applied, the page recoloured, File Save and File Exit. The book on
// disk then holds the scheme and the story's changed style.
void WalkSchemeChange(const std::string& book, const std::string& noteFile) {
    std::string styleName;
    uint16_t alignmentBefore = 0;
    {
        std::ifstream in(noteFile);
        std::getline(in, styleName);
        in >> alignmentBefore;
    }
    std::string schemeBefore;
    std::string schemeChosen;
    PersonPath path;
    std::optional<QColor> accentBefore;
    path.Add(StyleBookShownStep(book, [&] {
        schemeBefore = StyleCurrentScheme(*App()->Book());
        accentBefore = StyleAccent(*App()->Book());
        (void)StylePageOnScreen();
        path.Shot(*App()->MainWindow(), "style-7-reopened");
        // The saved book keeps the text's palette colour.
        if (!accentBefore) {
            path.Fail("the palette has no Accent");
            return;
        }
        (void)StyleTextDrawnIn(path, *accentBefore, "the first scheme's Accent");
    }));
    path.Add(PickOtherColourSchemeSteps(path, schemeBefore, schemeChosen, "style-8-scheme-picked"));
    // The scheme is the book's and the page drawn anew: the text given "Accent" in the second
    // run shows the new scheme's Accent.
    path.Add(
        {"page drawn with the scheme",
         [&] {
             return !App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kColour)->isVisible() &&
                    StyleCurrentScheme(*App()->Book()) == schemeChosen &&
                    !StyleFirstView()->IsMarked();
         },
         [&] {
             path.Shot(*App()->MainWindow(), "style-9-scheme-applied");
             const std::optional<QColor> accent = StyleAccent(*App()->Book());
             if (!accent || accent == accentBefore) {
                 path.Fail("the new scheme gives Accent no other colour");
                 return;
             }
             (void)StyleTextDrawnIn(path, *accent, "the new scheme's Accent");
         }});
    path.Add(StyleBackToMainWindow("main window after the colour schemes"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save"));
    path.Add({"saved", [] { return !App()->Document()->IsModified(); },
              [] { App()->MainWindow()->close(); }});

    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);

    // The book on disk: the scheme picked, the story's style as changed in the first run.
    RegisterBookKinds();
    BookWorkspace saved;
    StructuredStorage root{FileName(book), StorageModeRead};
    ASSERT_TRUE(root.IsOk()) << book;
    ASSERT_TRUE(saved.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
    EXPECT_EQ(StyleCurrentScheme(saved), schemeChosen);
    EXPECT_NE(schemeChosen, schemeBefore);
    const Style* style = StyleOfBook(saved, styleName);
    ASSERT_NE(style, nullptr) << styleName;
    EXPECT_NE(StyleAlignment(style), alignmentBefore);
    PaletteColourRef colour;
    EXPECT_TRUE(style->GetPaletteColour(style_attr::MainColour, colour));
}

TEST(StylePath, ApplyAColourSchemeAndChangeAParagraphStyle) {
    const std::string stage = InStage();
    if (stage == "new") {
        WalkNewStyleBook(StageValue(kStyleBookVariable));
        return;
    }
    if (stage == "style") {
        WalkStyleChange(StageValue(kStyleBookVariable), StageValue(kStyleNoteVariable));
        return;
    }
    if (stage == "scheme") {
        WalkSchemeChange(StageValue(kStyleBookVariable), StageValue(kStyleNoteVariable));
        return;
    }
    FreshUser user;
    user.Set(kStyleBookVariable, user.Folder("books") + "/styled.qmk");
    user.Set(kStyleNoteVariable, user.Folder("books") + "/style-note.txt");
    for (const char* each : {"new", "style", "scheme"}) {
        const FreshUser::StageRun run =
            user.RunStage("StylePath.ApplyAColourSchemeAndChangeAParagraphStyle", each);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << run.message;
    }
}

} // namespace
