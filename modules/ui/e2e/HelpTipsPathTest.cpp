// A new user asking the program for help and reading its tips, in the real program's run on a
// fresh user's folders: F1 on the page, What's This on a browser button of the pane column and on
// a page tab, F1 with a page tab chosen, an image frame selected with a click and the tip it
// brings, F1 on that frame, and the pop-up help of the View Options and Search Paths dialogs.
// Each answer keeps a screenshot, help-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/frame/UI_PaneContainerWnd.h"
#include "ui/frame/UI_ViewOptionsDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_HelpViewer.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"

#include "ScreenTesting/QtWindowShot.h"
#include "Utility/UT_Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWhatsThis>

#include <string>

namespace {

using namespace person_path;

constexpr const char* kHelpDesignTab = "Newsletter";

UI_MainFrame& HelpFrame() {
    return *App()->MainFrame();
}

UI_PageView& HelpPageView() {
    return *HelpFrame().PageView(0);
}

// The help window, once a request has made it.
UI_HelpViewer* HelpViewer() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* viewer = dynamic_cast<UI_HelpViewer*>(window)) {
            return viewer;
        }
    }
    return nullptr;
}

bool HelpShowsPage(const std::string& page) {
    const UI_HelpViewer* viewer = HelpViewer();
    return viewer != nullptr && viewer->isVisible() && viewer->CurrentPage() == page;
}

// What's This's pop-up window, while it shows.
QWidget* HelpPopup() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && QString(window->metaObject()->className()) == "QWhatsThat") {
            return window;
        }
    }
    return nullptr;
}

std::string StringOf(uint32_t id) {
    return FormatResourceString(id).value_or("");
}

// The key goes where the keyboard focus is, as a person's key press does.
void HelpPress(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : App()->MainWindow(), key, modifiers);
}

// The share of the label's pixels darker than its text's background: its text as shown.
double HelpTextInk(QWidget& label) {
    const QImage picture = label.grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    return picture.isNull() ? 0.0 : double(dark) / (picture.width() * picture.height());
}

// The help window shows `page` titled `title` with `text` in it: its screenshot, and the window
// closed again, as a person closes it.
PathStep HelpPageStep(PersonPath& path, const std::string& page, const QString& title,
                      const QString& text, const char* shot) {
    return {"help page " + page, [page] { return HelpShowsPage(page); },
            [&path, title, text, shot] {
                UI_HelpViewer& viewer = *HelpViewer();
                path.Shot(viewer, shot);
                if (viewer.windowTitle() != "Quillmark Help - " + title) {
                    path.Fail("the help window is titled " + viewer.windowTitle().toStdString());
                }
                if (!viewer.Browser().toPlainText().contains(text)) {
                    path.Fail("the help page does not say " + text.toStdString());
                }
                if (QWhatsThis::inWhatsThisMode()) {
                    path.Fail("What's This goes on after its answer");
                }
                viewer.close();
                App()->MainWindow()->activateWindow();
            }};
}

// The centre of page `index`'s tab in the strip.
QPoint HelpTabCentre(int index) {
    const UI_PageTabList& strip = *HelpFrame().PageTabView()->Strip();
    const UT_IntRect& rect = strip.Model().Tabs().at(static_cast<size_t>(index)).rect;
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Where the person draws a frame: the empty middle of the cover, in the viewport.
QRect HelpDrawnArea(UI_PageView& view) {
    const QSize size = view.viewport()->size();
    return QRect(QPoint(size.width() * 45 / 100, size.height() * 40 / 100),
                 QPoint(size.width() * 65 / 100, size.height() * 55 / 100));
}

// The tips an image frame brings: the image browser, the image editor, the frame's menu, a
// dropped picture and the workspace.
bool HelpIsImageFrameTip(const std::string& tip) {
    for (const uint32_t id : {20006u, 20010u, 20012u, 20014u, 20016u}) {
        if (tip == StringOf(id)) {
            return true;
        }
    }
    return false;
}

void HelpWalk() {
    PersonPath path;
    std::string tipBefore;
    path.Add(NewBookFromDesignSteps(path, kHelpDesignTab, "help-1"));
    // A click on the desk beside the page selects nothing and gives the page view the focus.
    path.Add({"F1 on the page", [] { return App()->MainWindow()->isActiveWindow(); },
              [&path] {
                  UI_PageView& view = HelpPageView();
                  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(3, 3));
                  if (QApplication::focusWidget() != &view) {
                      path.Fail("the page view has no focus after a click on it");
                  }
                  HelpPress(Qt::Key_F1);
              }});
    path.Add(HelpPageStep(path, "page", "Working on a page", "Selecting", "help-2-page"));
    // What's This from the tool bar, then a click on the Images button: its help, not its
    // browser.
    path.Add(
        {"What's This on the Images button", [] { return App()->MainWindow()->isActiveWindow(); },
         [&path] {
             QAbstractButton* whatsThis = ButtonCaptioned(*App()->MainWindow(), "What's This?");
             if (whatsThis == nullptr) {
                 path.Fail("no What's This button on the tool bar");
                 return;
             }
             QTest::mouseClick(whatsThis, Qt::LeftButton);
             if (!QWhatsThis::inWhatsThisMode()) {
                 path.Fail("What's This did not start");
             }
             QPushButton* images = HelpFrame().BrowserTabBar()->Button(UI_BrowserTabBar::Image);
             if (!images->text().isEmpty() || images->icon().isNull() ||
                 images->toolTip() != "Images") {
                 path.Fail("the Images button is no picture button named by its tooltip");
             }
             // Its landscape shows green hills.
             const QImage picture = images->grab().toImage();
             int green = 0;
             for (int y = 0; y < picture.height(); ++y) {
                 for (int x = 0; x < picture.width(); ++x) {
                     const QRgb pixel = picture.pixel(x, y);
                     green += qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 40;
                 }
             }
             if (green < picture.width() * picture.height() / 20) {
                 path.Fail("the Images button shows no landscape");
             }
             QTest::mouseClick(images, Qt::LeftButton);
         }});
    path.Add(HelpPageStep(path, "browsertabs", "Browser buttons", "Images (a landscape)",
                          "help-3-browser-buttons"));
    // Shift+F1 starts What's This from the keyboard; a click on the second page's tab asks
    // about the tabs.
    path.Add({"What's This on a page tab", [] { return App()->MainWindow()->isActiveWindow(); },
              [] {
                  HelpPress(Qt::Key_F1, Qt::ShiftModifier);
                  QTest::mouseClick(HelpFrame().PageTabView()->Strip(), Qt::LeftButton, {},
                                    HelpTabCentre(1));
              }});
    path.Add(HelpPageStep(path, "pagetabs", "Page tabs", "Drag a tab", "help-4-page-tabs"));
    // A click on the first page's tab goes there and gives the strip the focus: F1 asks about
    // the tabs.
    path.Add({"F1 on a page tab", [] { return App()->MainWindow()->isActiveWindow(); },
              [&path] {
                  // The click What's This took turned no page.
                  if (HelpFrame().PageTabView()->Document()->GetCurrentPage() != 1) {
                      path.Fail("the click for help turned the page");
                  }
                  QTest::mouseClick(HelpFrame().PageTabView()->Strip(), Qt::LeftButton, {},
                                    HelpTabCentre(0));
                  if (!HelpFrame().PageTabView()->isAncestorOf(QApplication::focusWidget()) &&
                      QApplication::focusWidget() != HelpFrame().PageTabView()) {
                      path.Fail("the page tabs have no focus after a click on a tab");
                  }
                  HelpPress(Qt::Key_F1);
              }});
    path.Add(HelpPageStep(path, "pagetabs", "Page tabs", "Click a tab", "help-5-page-tabs-f1"));
    // A person's own image frame, drawn with the Image Frame tool in the empty middle of the
    // cover (a design's frames are not open to change outside authoring mode).
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Image Frame"));
    path.Add({"draw an image frame", [] { return HelpPageView().GetViewMode() == 3; },
              [] {
                  UI_PageView& view = HelpPageView();
                  const QRect drawn = HelpDrawnArea(view);
                  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, drawn.topLeft());
                  QTest::mouseMove(view.viewport(), drawn.center());
                  QTest::mouseMove(view.viewport(), drawn.bottomRight());
                  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, drawn.bottomRight());
              }});
    // A click beside the page lets go of it; a click on it selects it.
    path.Add({"select the drawn frame",
              [] {
                  UI_PageView& view = HelpPageView();
                  return view.GetViewMode() != 3 && dynamic_cast<UI_ImageFrameBox*>(view.BoxAt(
                                                        HelpDrawnArea(view).center())) != nullptr;
              },
              [&path, &tipBefore] {
                  UI_PageView& view = HelpPageView();
                  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(3, 3));
                  if (HelpFrame().Document()->GetSelectedItem() != nullptr) {
                      path.Fail("a click beside the page left a frame selected");
                  }
                  tipBefore = HelpFrame().TipPanel()->TextWindow()->text().toStdString();
                  ClickOnFrame(view, HelpDrawnArea(view).center(), FrameClick::Single);
              }});
    path.Add(
        {"image frame tip",
         [] {
             UI_PageView& view = HelpPageView();
             const UI_PageItemBox* frame = view.BoxAt(HelpDrawnArea(view).center());
             return frame != nullptr && HelpFrame().Document()->GetSelectedItem() == &frame->Item();
         },
         [&path, &tipBefore] {
             const std::string tip = HelpFrame().TipPanel()->TextWindow()->text().toStdString();
             if (!HelpIsImageFrameTip(tip) || tip == tipBefore) {
                 path.Fail("the tip panel shows: " + tip + " (before: " + tipBefore + ")");
             }
             UI_PaneContainerWnd& tips = *HelpFrame().TipPanel();
             path.Shot(*App()->MainWindow(), "help-6-image-frame-tip");
             // The panel stands in the window, wide and high enough to be read, and its
             // text is drawn.
             const QRect shown(tips.mapTo(App()->MainWindow(), QPoint(0, 0)), tips.size());
             if (!tips.isVisible() || !App()->MainWindow()->rect().contains(shown) ||
                 tips.width() < 100 || tips.height() < 60) {
                 path.Fail("the tip panel is not where it can be read");
             }
             if (HelpTextInk(*tips.TextWindow()) < 0.01) {
                 path.Fail("the tip panel shows no text");
             }
             HelpPress(Qt::Key_F1);
         }});
    // F1 with the frame selected asks about image frames.
    path.Add(HelpPageStep(path, "imageframe", "Image frames", "Double-click the frame",
                          "help-7-image-frame"));
    // F1 on an open menu asks about the command chosen in it.
    path.Add(MenuStep(Qt::Key_E));
    path.Add({"F1 on the Edit menu's first command", [] { return OpenMenu() != nullptr; },
              [&path] {
                  QMenu& menu = *OpenMenu();
                  // A menu opened from the keyboard has its first enabled command chosen (Cut:
                  // a drawn frame leaves nothing to undo).
                  if (menu.activeAction() == nullptr) {
                      QTest::keyClick(&menu, Qt::Key_Down);
                  }
                  if (menu.activeAction() == nullptr ||
                      menu.activeAction()->data().toUInt() != ui_command::kCut) {
                      path.Fail("Cut is not chosen");
                  }
                  QTest::keyClick(&menu, Qt::Key_F1);
              }});
    path.Add({"Cut's help", [] { return HelpShowsPage("w95sec") && OpenMenu() == nullptr; },
              [&path] {
                  UI_HelpViewer& viewer = *HelpViewer();
                  path.Shot(viewer, "help-8-cut-command");
                  if (!viewer.Browser().toPlainText().contains("Edit > Cut, Copy and Paste")) {
                      path.Fail("the main window's help does not explain Cut");
                  }
                  viewer.close();
                  App()->MainWindow()->activateWindow();
              }});
    // The Help menu's subject index, and its page on using the help.
    path.Add(MenuCommandSteps(path, Qt::Key_H, "Index"));
    path.Add(HelpPageStep(path, "index", "Index", "Subjects of the help", "help-8a-index"));
    path.Add(MenuCommandSteps(path, Qt::Key_H, "Using Help"));
    path.Add(
        HelpPageStep(path, "usinghelp", "Using Help", "Finding a subject", "help-8b-using-help"));
    path.Add(MenuCommandSteps(path, Qt::Key_V, "View Options"));
    // What's This in the dialog, from the keyboard, on its print proxies box.
    path.Add({"What's This in View Options",
              [] {
                  return dynamic_cast<UI_ViewOptionsDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [] {
                  auto& dialog =
                      dynamic_cast<UI_ViewOptionsDialog&>(*QApplication::activeModalWidget());
                  HelpPress(Qt::Key_F1, Qt::ShiftModifier);
                  QTest::mouseClick(dialog.Control(UI_ViewOptionsDialog::kPrintProxies),
                                    Qt::LeftButton, {}, QPoint(4, 4));
              }});
    path.Add(
        {"print proxies pop-up", [] { return HelpPopup() != nullptr; },
         [&path] {
             auto& dialog = dynamic_cast<UI_ViewOptionsDialog&>(*QApplication::activeModalWidget());
             path.Shot(*HelpPopup(), "help-9-view-options-popup");
             if (HelpTextInk(*HelpPopup()) < 0.01) {
                 path.Fail("the pop-up shows no text");
             }
             auto* box =
                 static_cast<QCheckBox*>(dialog.Control(UI_ViewOptionsDialog::kPrintProxies));
             if (box->isChecked()) {
                 path.Fail("the click for help changed the box");
             }
             QWhatsThis::hideText();
             // Search Paths: F1 in its entry field explains the field.
             QTest::mouseClick(dialog.Control(UI_ViewOptionsDialog::kSearchPaths), Qt::LeftButton);
         }});
    path.Add({"F1 in Search Paths",
              [] {
                  QWidget* modal = QApplication::activeModalWidget();
                  return modal != nullptr && modal->windowTitle() == "Search Paths" &&
                         HelpPopup() == nullptr;
              },
              [] {
                  QWidget& picker = *QApplication::activeModalWidget();
                  auto* edit = picker.findChild<QLineEdit*>("control1001");
                  edit->setFocus();
                  HelpPress(Qt::Key_F1);
              }});
    path.Add({"search path field pop-up", [] { return HelpPopup() != nullptr; },
              [&path] {
                  path.Shot(*HelpPopup(), "help-10-search-paths-popup");
                  if (HelpTextInk(*HelpPopup()) < 0.01) {
                      path.Fail("the pop-up shows no text");
                  }
                  QWhatsThis::hideText();
                  QWidget& picker = *QApplication::activeModalWidget();
                  QTest::mouseClick(ButtonCaptioned(picker, "Cancel"), Qt::LeftButton);
              }});
    path.Add({"close View Options",
              [] {
                  return dynamic_cast<UI_ViewOptionsDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [] {
                  QTest::mouseClick(ButtonCaptioned(*QApplication::activeModalWidget(), "Cancel"),
                                    Qt::LeftButton);
              }});
    path.Add({"done", [] { return QApplication::activeModalWidget() == nullptr; },
              [] { App()->MainWindow()->close(); }});
    // The drawn frame changed the book: it is not kept.
    path.Add(LeaveWithoutSavingStep(path));

    const int code = RunProgramWalking(path, {});
    ASSERT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(HelpTipsPath, HelpOnThePageTabsButtonsAndFramesAndTheImageFrameTip) {
    if (InStage() == "walk") {
        HelpWalk();
        return;
    }
    FreshUser user;
    const FreshUser::StageRun run =
        user.RunStage("HelpTipsPath.HelpOnThePageTabsButtonsAndFramesAndTheImageFrameTip", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
