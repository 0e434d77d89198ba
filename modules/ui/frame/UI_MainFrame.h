#pragma once

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BookDocViews.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/kit/UI_MainFrameLayout.h"
#include "ui/kit/UI_MainFramePreferences.h"

#include "Unit/MeasureUnit.h"
#include "Utility/UT_Settings.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class PageItemInterface;
class QAction;
class QLabel;
class QToolBar;
class UI_BrowserPaneWnd;
class UI_BrowserTabBar;
class UI_CaptionPanel;
class UI_FrameBox;
class UI_FrameInfoBar;
class UI_HelpTargets;
class UI_PageItemBox;
class UI_PageTabView;
class UI_PageView;
class UI_PaneContainerWnd;
class UI_PrintView;
class UI_ViewOptionsDialog;
class UI_WorkSpaceView;
class UI_StyleInspector;
class UI_ImageEditorPane;
class UI_ZoomBar;
class UI_StyleInspectorContext;
class UT_JobQueue;
class UT_ProgressReporter;
class UI_PageScrollFrame;

// The program's main window: the tool bar of its mode, four status panes (state texts, progress,
// zoom, page position), and the main view with the page tabs across the top, the page views in
// their scroll frame and the pane column at the right; the frame information bar docks at the
// bottom in authoring mode. It owns the zoom of the page views, lays its panes out whenever it
// changes size, restores its layout and preferences from the settings when first activated and
// saves them when it closes.
class UI_MainFrame : public QMainWindow, public UI_BookDocFrame, public UI_DocumentView {
public:
    struct Options {
        bool authoring = false;
        // The display's rows; 0 asks the screen.
        int32_t screenRows = 0;
        // The settings the layout and preferences live in; null: the program's.
        UT_Settings* settings = nullptr;
        // The application's render-task queue, when it has one.
        UT_JobQueue* renderQueue = nullptr;
    };
    // What the window's commands read of the book document and hand on to it until the
    // document class takes over its commands.
    struct DocumentHooks {
        std::function<void(UI_FrameCommandState&)> fillState;
        // Runs a command the frame does not handle itself; false when nothing ran it.
        std::function<bool(uint32_t)> runCommand;
        // A dropped file: true when it was a book and has been opened.
        std::function<bool(const std::string&)> openBook;
        // A dropped file on page view `index` at a point in its coordinates.
        std::function<void(int, const std::string&, QPoint)> dropOnPage;
        // A dropped file on the workspace (none: the workspace view makes an icon of it).
        std::function<void(const std::string&)> dropOnWorkspace;
        // Whether a file is a book file (the workspace view opens those rather than keep them).
        std::function<bool(const std::string&)> isBookFile;
        // The window closes: the application's windows put their state into the settings
        // before the frame saves them.
        std::function<void()> closing;
        // The main view's browser frames: whether the text browser's sample text may be let
        // go, and their controls enabled or disabled together.
        std::function<bool()> textBrowserClean;
        std::function<void(bool)> enableBrowserFrames;
        // The book was saved into the file and lives there from now on.
        std::function<void(const std::string&)> bookSavedAs;
    };

    static constexpr int kStatusPanes = 4;

    explicit UI_MainFrame(const Options& options, QWidget* parent = nullptr);
    ~UI_MainFrame() override;

    void SetDocumentHooks(DocumentHooks hooks) { hooks_ = std::move(hooks); }

    // The book document the window shows and whose commands it routes; null: none. The window
    // becomes the document's frame and one of its views, and the tip panel listens to its tips.
    void SetDocument(UI_BookDoc* document);
    UI_BookDoc* Document() const { return document_; }
    // The page views load their pages again from the document.
    void RefreshPage();

    // The frame information bar shows a page view's selected box (null: none) in the
    // information unit; Update is for the same box moved or resized.
    void ShowFrameInformation(PageItemInterface* item) override;
    void ShowFrameInformation(const UI_PageItemBox* box) override;
    void UpdateFrameInformation(const UI_PageItemBox* box) override;

    // What the document asks of its frame.
    void ShowPagePosition(int32_t page, int32_t pages) override;
    void UpdateSpreadLayout() override;
    void SetZoomMode(int32_t mode) override;
    void RepaintMainWindow() override;
    void ShowWaitCursor(bool on) override;
    bool IsBusy() const override;
    bool PrintServerConnected() override;
    bool PrintServerHoldsJobs() override;
    void ReleasePrintJobs() override;
    void BookSavedAs(const std::string& path) override;
    // The book's modified flag turned, in this window or a tool window (a browser, the style
    // inspector): the commands are shown anew once the change is done, as an idle update
    // would, since the flag is often set in the middle of an edit whose boxes are not yet made
    // again.
    void ModifiedChanged() override;
    // The style inspector (command 32919) over the document's selection.
    void OpenStyleInspector() override;
    // The image style of the item's box (command 33007): its image style sheet, or the style
    // table of its own styles for a box without one.
    void OpenImageStyle(PageItemInterface& item) override;
    // The style sheet of the item's box on a page view (command 33101).
    void EditItemProperties(PageItemInterface& item) override;
    UI_StyleInspector* StyleInspector() const { return inspector_; }
    UI_ImageEditorPane* ImageEditor() const { return imageEditor_.get(); }
    bool IsTextBrowserClean() override {
        return !hooks_.textBrowserClean || hooks_.textBrowserClean();
    }
    // The visible browser frames' controls, off while an image is edited in the page.
    void EnableBrowserFrames(bool enable) {
        if (hooks_.enableBrowserFrames) {
            hooks_.enableBrowserFrames(enable);
        }
    }
    // Told of the document's changes.
    void OnUpdate(UI_DocumentView* sender, int32_t hint, const void* object) override;

    // The first activation restores the layout and the preferences, then shows the window as the
    // restored placement says; later ones only show it.
    void ActivateFrame();

    // Lays the panes out for the main view's client size.
    void Resize(int width, int height);
    UI_FrameLayout Layout() const { return layout_; }

    // Zoom: a request is held within 10 to 200 % and beeps when it cannot change the zoom.
    void SetZoom(int32_t percent);
    void ZoomToFit(UI_ZoomMode mode);
    // The rectangle (pixels of page view `index`) dragged in view mode 12 fills the page area
    // as far as the zoom's limits allow, its top left corner brought to the area's.
    void ZoomToRect(const UT_IntRect& rect, int index);
    // A zoom that keeps the point of the page under `at` (a point of the scroll frame's
    // viewport; none: its centre) where it stands, as far as the scroll range allows.
    void ZoomAt(int32_t percent, std::optional<QPoint> at);
    int32_t ZoomPercent() const { return zoom_; }
    UI_ZoomMode ZoomMode() const { return prefs_.zoomMode; }
    void SetZoomMode(UI_ZoomMode mode) { prefs_.zoomMode = mode; }

    // One page view, or two side by side (arrangement 0) or one above the other (1).
    void UpdateSpreadLayout(bool twoPages, int32_t arrangement);
    UI_SpreadGrid Spread() const { return grid_; }

    // The two page views: view n shows the page n pages after the document's current page.
    UI_PageView* PageView(int index) const { return pageViews_[static_cast<size_t>(index)]; }

    // Status panes: 0 state texts, 1 progress, 2 zoom, 3 page position.
    void SetStatusPaneText(int pane, const QString& text);
    QString StatusPaneText(int pane) const;
    void ShowZoomPercent();

    // Commands.
    void RunCommand(uint32_t id);
    // Help (F1): the window with the keyboard focus shows its topic (a page view the selected
    // frame's or the page's, the page tabs theirs, a browser button its own); elsewhere a page
    // view's selected frame, else the help's contents. The tips note it.
    void ShowHelp();
    // With ClipboardQuery::Skip the paste states stay false: the clipboard is not asked.
    enum class ClipboardQuery { Ask, Skip };
    UI_FrameCommandState CommandState(ClipboardQuery clipboard = ClipboardQuery::Ask) const;
    // Refreshes every command's enabled, checked and text state.
    void UpdateCommandUI();
    QAction* Action(uint32_t id) const;
    // Pops up the first sub-menu of a menu of the resources at a screen point, its entries in
    // the states the commands have now; the chosen command runs once the menu has closed, as a
    // command of this window (the boxes' and the page tabs' menus).
    void RunPopupMenu(uint32_t menuId, const QPoint& screenPoint);
    QToolBar* ToolBar() const { return toolBar_; }
    // Takes the view options the dialog holds (its OK).
    void ApplyViewOptions(const UI_ViewOptionsDialog& dialog);
    void FillViewOptions(UI_ViewOptionsDialog& dialog) const;

    const UI_MainFramePreferences& Preferences() const { return prefs_; }
    UI_MainFramePreferences& Preferences() { return prefs_; }
    const MeasureUnit& InformationUnit() const { return infoUnit_; }

    // A window's rectangle kept under a key of the settings, in screen coordinates, for the
    // windows that remember where they stood (browser frames, style windows). Restoring moves the
    // window there (a child window to the same place in its parent) and is false, leaving the
    // window alone, when the key is missing or unreadable or the rectangle is off the screens
    // attached now (UI_PlaceOnScreens).
    static bool RestoreWindowRect(const UT_Settings& settings, std::string_view section,
                                  std::string_view key, QWidget& window);
    static void SaveWindowRect(UT_Settings& settings, std::string_view section,
                               std::string_view key, const QWidget* window);

    // Layout in the settings.
    void RestoreLayout();
    void SaveLayout();
    // How many times the layout was saved (a close that had to wait for a render saves once).
    int LayoutSaves() const { return layoutSaves_; }

    // The pane column: a window in the tab bar's place, and the place given back.
    void ShowInBrowserPane(QWidget* window);
    void RestoreBrowserPane(QWidget* window);

    // The hidden view that prints the document, and the print options of Print Setup through
    // it: their result, and whether the printer set-up follows them.
    UI_PrintView& PrintView() const { return *printView_; }
    int RunPrintOptions();
    bool IsPrintOptionsModeTwo() const;

    UI_FrameInfoBar* FrameInfoBar() const { return infoBar_; }
    UI_BrowserPaneWnd* BrowserPane() const { return paneWnd_; }
    UI_BrowserTabBar* BrowserTabBar() const { return tabBar_; }
    UI_PaneContainerWnd* TipPanel() const { return tipPanel_; }
    // The pasteboard beside the pages; null until the window has a document.
    UI_WorkSpaceView* WorkSpaceView() const { return workspace_; }
    QWidget* MainView() const { return mainView_; }
    UI_PageScrollFrame* PageScrollFrame() const { return scroll_; }
    // The widget holding the page views inside the scroll frame, the spread's size.
    QWidget* PageGrid() const { return pageFrame_; }
    UI_PageTabView* PageTabView() const { return pageTabs_; }
    int32_t ScreenRows() const { return screenRows_; }

    // Handles a file dropped at `point` of the main view: a book is opened, else a page view or
    // the workspace under the point takes it.
    void DropFile(const std::string& path, QPoint point);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A command's state onto one of its actions (the menu bar's or a pop-up's).
    void UpdateAction(uint32_t id, QAction& action, const UI_FrameCommandState& state);
    void BuildToolBar();
    void BuildStatusBar();
    void BuildViews();
    // A workspace view for the document (a blank panel without one) in place of the last.
    void MakeWorkspaceView();
    // Image frames edit their image in place with the window's editor and scale panel.
    void InstallImageEditor();
    void CreatePageViews();
    void BuildPanes();
    void LayoutPageViews();
    void CenterPageFrame();
    // The page views' holder at the frame's scroll position.
    void PlacePageGrid();
    // What a zoom step changes around the page area (its bars, the zoom pane): painted in the
    // next turn of the event loop, after the page.
    void HoldZoomSurroundings();
    std::array<QWidget*, 3> ZoomSurroundings() const;
    bool surroundingsHeld_ = false;
    QSize PageViewSize() const;
    // The size in pixels of one of the document's pages at `percent`; empty without a document.
    QSize PageSizeAt(int percent) const;
    // The page view the Edit commands go to: the one with the keyboard focus, else the one
    // showing the selected item, else the first.
    UI_PageView* ActivePageView() const;
    // Copy, Cut, Paste and Paste Special on the active page view.
    void RunEditCommand(uint32_t id);
    // Ends every page view's edit in place, its change applied: an edit holds the frame's
    // content, which undo and redo may replace.
    void EndEditsInPlace();
    // Edit, Import File into Frame: the selected frame's own import asks for the file and takes
    // it in; false when no frame is selected or nothing was imported.
    bool ImportIntoSelectedFrame();
    // The selected frame box: page view 0's selected box when it is a frame's, else page view
    // 1's; none without one (UI_MainFrameSelectionCommands.cpp).
    struct SelectedFrame {
        UI_PageView* view = nullptr;
        UI_FrameBox* box = nullptr;
    };
    SelectedFrame SelectedFrameBox() const;
    // The command states the selected frame box decides.
    void FillSelectionState(UI_FrameCommandState& state) const;
    // Frame Command 1 (-5) and 2 (-2): the first page view whose selected frame runs it.
    void RunFrameBoxCommand(int32_t code);
    // Browse All Images: a selected image frame's own command 0, else the image server.
    void BrowseImages();
    // Import File with the Frame's Own Filter: the selected frame box's import asks for a file
    // of its kind; false when nothing was imported.
    bool ImportWithFramesOwnFilter();
    // Tells a page view a hint of the document, with its own box of the item the hint is about.
    void UpdatePageView(UI_PageView& view, int32_t hint, const void* object);
    // What the page views see of the document the window shows (or of none).
    class PageViewDocument;
    void ApplyZoomToViews();
    // The display preferences the page views draw with.
    void ApplyViewPreferences();
    // The queue the page views render on: the application's, or the window's own.
    UT_JobQueue& RenderQueue() const;
    void ReapplyZoom();
    void SetUnit(uint32_t kind);
    void StartSibling(uint32_t id);
    // The windows that answer F1 and What's This for themselves, and the window's own answers.
    void InstallContextHelp();
    // The workspace view answers F1 and What's This with its own topics.
    void AddWorkspaceHelp();
    void ShowFrameHelp();
    uint32_t FrameHelpContextAt(const QPoint& point) const;
    UT_Settings& Settings() const { return settings_; }

    bool authoring_;
    int32_t screenRows_;
    UT_Settings& settings_;
    UT_JobQueue* renderQueue_;
    DocumentHooks hooks_;
    UI_BookDoc* document_ = nullptr;
    int waitCursors_ = 0;
    // A refresh of the command states waits for the event loop.
    bool commandUpdatePosted_ = false;

    QToolBar* toolBar_ = nullptr;
    QToolBar* infoDock_ = nullptr;
    std::array<QLabel*, kStatusPanes> panes_{};
    std::map<uint32_t, QAction*> actions_;

    QWidget* mainView_ = nullptr;
    UI_PageTabView* pageTabs_ = nullptr;
    UI_PageScrollFrame* scroll_ = nullptr;
    QWidget* pageFrame_ = nullptr;
    // The render progress in pane 1 of the status bar.
    std::unique_ptr<UT_ProgressReporter> progress_;
    std::unique_ptr<PageViewDocument> pageViewDocument_;
    // The render queue when the application gives none.
    std::unique_ptr<UT_JobQueue> ownQueue_;
    std::array<UI_PageView*, 2> pageViews_{};
    QWidget* workspaceView_ = nullptr;
    UI_WorkSpaceView* workspace_ = nullptr; // workspaceView_ while the window has a document
    // What the style windows see of the document; the inspector, a child window.
    std::unique_ptr<UI_StyleInspectorContext> styleContext_;
    UI_StyleInspector* inspector_ = nullptr;
    // The one image editor of the window and its scale panel (shown in the pane column).
    std::unique_ptr<UI_ImageEditorPane> imageEditor_;
    UI_ZoomBar* scalePanel_ = nullptr;
    UI_CaptionPanel* workspacePanel_ = nullptr;
    UI_PaneContainerWnd* tipPanel_ = nullptr;
    UI_CaptionPanel* tipCaption_ = nullptr;
    UI_BrowserTabBar* tabBar_ = nullptr;
    UI_BrowserPaneWnd* paneWnd_ = nullptr;
    UI_FrameInfoBar* infoBar_ = nullptr;
    UI_PrintView* printView_ = nullptr;
    UI_HelpTargets* helpTargets_ = nullptr;

    MeasureUnit infoUnit_{MeasureUnit::Millimetre};
    UI_MainFramePreferences prefs_;
    int32_t zoom_ = kInitialZoom;
    UI_SpreadGrid grid_;
    UI_FrameLayout layout_;
    bool layoutRestored_ = false;
    int layoutSaves_ = 0;
};
