#include "ui/frame/UI_MainFrame.h"

#include "pr/PrintSetup.h"
#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_BrowserPaneWnd.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_EnginePreferences.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_FrameInfoBarBox.h"
#include "ui/frame/UI_ListPickerDialog.h"
#include "ui/frame/UI_MainFramePageViews.h"
#include "ui/frame/UI_PaneContainerWnd.h"
#include "ui/frame/UI_ViewOptionsDialog.h"
#include "ui/kit/UI_CaptionPanel.h"
#include "ui/kit/UI_Profile.h"
#include "ui/kit/UI_WindowRects.h"
#include "ui/kit/UI_ZoomTrace.h"
#include "ui/printing/UI_PrintJobReporter.h"
#include "ui/printing/UI_PrintView.h"
#include "ui/styles/UI_ItemStyleSheets.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleInspectorContext.h"
#include "ui/styles/UI_StyleTableWnd.h"
#include "ui/styles/UI_UserStylePropertySheet.h"
#include "ui/views/UI_BoxGeometryUndoCommand.h"
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"
#include "ui/views/UI_ZoomBar.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ImpositionSettings.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "FileStorage/FileName.h"
#include "Font/FontCache.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_ProgressReporter.h"
#include "Utility/UT_UndoCommand.h"
#include "resources/Resources.h"
#include "tp/TipManager.h"
#include "widgets/UT_QtApplicationServices.h"
#include "widgets/WU_ResourceMenus.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

using namespace ui_profile;

constexpr std::string_view kMainWindowPrefix = "Main Window : ";
constexpr std::string_view kToolBarVisible = "Tool Bar : Visible";
constexpr std::string_view kStatusBarVisible = "Status Bar : Visible";
constexpr std::string_view kZoomPercent = "Zoom Percent";
constexpr std::string_view kInitialPath = "Initial Path";
// Below this the main window shows little more than a scrap of its menu bar, whatever its own
// minimum size hint says.
constexpr QSize kLeastMainWindow(320, 240);

constexpr uint32_t kWorkspaceCaption = 5064;
constexpr uint32_t kTipsCaption = 5065;
constexpr uint32_t kPagePositionText = 10001;
constexpr uint32_t kZoomText = 10003;
constexpr uint32_t kReadyText = 10018;
constexpr uint32_t kAuthoringMenu = 3;
constexpr uint32_t kReadingMenu = 4;

// The property by which the application services find a status pane (UT_AddStatusPanes).
constexpr const char* kPaneProperty = "quillmarkPane";

int32_t ScreenRowsOf(const QWidget& widget) {
    const QScreen* screen =
        widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size().height() : kLargeScreenRows;
}

// The device pixels of a length in micrometres on this screen.
int32_t DevicePixels(const QWidget& widget, double micrometres) {
    return static_cast<int32_t>(micrometres / 25400.0 * widget.logicalDpiX() + 0.5);
}

QRect ToQRect(const UT_IntRect& rect) {
    return QRect(rect.left, rect.top, std::max(0, rect.right - rect.left),
                 std::max(0, rect.bottom - rect.top));
}

// The settings file cannot hold blanks at either end of a key, and the window keys end in one
// ("Section Browser : "): the key is kept without them.
std::string_view TrimmedKey(std::string_view key) {
    while (!key.empty() && key.front() == ' ') {
        key.remove_prefix(1);
    }
    while (!key.empty() && key.back() == ' ') {
        key.remove_suffix(1);
    }
    return key;
}

// The text any of the program's menus gives a command: a tool-bar button of a command that the
// mode's own menu lacks still says what it does.
std::optional<QString> CommandText(uint32_t id) {
    for (const resources::Menu& menu : resources::Menus()) {
        for (const resources::MenuEntry& entry : menu.entries) {
            if (entry.kind == resources::MenuEntryKind::Command && entry.command == id) {
                return QString::fromUtf8(entry.text.data(),
                                         static_cast<qsizetype>(entry.text.size()));
            }
        }
    }
    return std::nullopt;
}

// The action's text without its mnemonic and keys, short enough for a tool-bar button.
QString ButtonText(const QAction& action) {
    QString text = action.text();
    text.remove('&');
    const qsizetype tab = text.indexOf('\t');
    return tab >= 0 ? text.left(tab) : text;
}

} // namespace

UI_MainFrame::UI_MainFrame(const Options& options, QWidget* parent)
    : QMainWindow(parent), authoring_(options.authoring),
      screenRows_(options.screenRows > 0 ? options.screenRows : ScreenRowsOf(*this)),
      settings_(options.settings != nullptr ? *options.settings : UT_ApplicationSettings()),
      renderQueue_(options.renderQueue),
      pageViewDocument_(std::make_unique<PageViewDocument>(*this)) {
    if (renderQueue_ == nullptr) {
        ownQueue_ = std::make_unique<UT_JobQueue>();
    }
    // The renders of the page views report in pane 1 of this window's status bar.
    progress_ = std::make_unique<UT_ProgressReporter>(static_cast<QWidget*>(this), 1);
    // The pane also holds the line naming the faces this machine lacks, which a render's
    // progress must not wipe out.
    progress_->SetRestingText(
        [] { return FontSubstitutesText(FontCache::Shared().Substitutes()); });
    setAcceptDrops(true);
    for (QAction* action : WU_FillMenuBar(*menuBar(), authoring_ ? kAuthoringMenu : kReadingMenu)) {
        const uint32_t id = action->data().toUInt();
        actions_.emplace(id, action);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    // What a command offers can change with no command run (a browser filled later, an edit in
    // a tool window): a menu shows the states as they are when it opens.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    }
    prefs_.pageTabSize = UI_LoadPageTabSize(settings_, screenRows_);
    BuildToolBar();
    BuildStatusBar();
    BuildViews();
    BuildPanes();
    printView_ = new UI_PrintView(this, this);
    printView_->SetAuthoring(authoring_);
    ShowZoomPercent();
    // Without a window manager to maximise it, the first start's window still covers the work
    // area; a saved placement replaces this when the window is first shown (RestoreLayout).
    if (QScreen* shown = screen(); shown != nullptr && !shown->availableGeometry().isEmpty()) {
        setGeometry(shown->availableGeometry());
    } else {
        resize(1024, 720);
    }
    // A box's Edit Properties opens its style sheet over this window; Undo takes its changes
    // back.
    UI_InstallItemStyleSheets(this, [this] { return document_; });
    // The right button on a box opens the box's menu of this window's commands.
    UI_SetBoxMenuRunner([this](const UT_IntPoint& at, uint32_t menuId) {
        RunPopupMenu(menuId, QPoint(at.x, at.y));
    });
    styleContext_ = std::make_unique<UI_BookDocStyleContext>([this] { return document_; });
    inspector_ = new UI_StyleInspector(*styleContext_, this);
    InstallImageEditor();
    InstallContextHelp();
    // Edit in a style table window opens the user style sheet over the named style.
    UI_StyleTableWnd::SetEditRunner([](UI_StyleTableWnd& window, const std::string& name) {
        if (window.Box() != nullptr) {
            UI_RunNamedStyleSheet(*window.Box(), name, window, &window);
        }
    });
}

void UI_MainFrame::EndEditsInPlace() {
    for (UI_PageView* view : pageViews_) {
        if (view != nullptr) {
            view->StopBoxEditing();
        }
    }
}

UI_MainFrame::~UI_MainFrame() {
    // A frame edited in place in the image editor ends its edit while the editor stands.
    EndEditsInPlace();
    UI_SetImageEditHost({});
    UI_BoxGeometryUndoCommand::SetPages(nullptr, nullptr);
    imageEditor_.reset();
    UI_SetStyleSheetRunner(nullptr);
    UI_SetBoxMenuRunner(nullptr);
    UI_StyleTableWnd::SetEditRunner(nullptr);
    // The inspector goes before the context it sees the document through.
    delete inspector_;
    inspector_ = nullptr;
    SetDocument(nullptr);
    // The views go before what they see the document through and the queue they render on.
    for (UI_PageView*& view : pageViews_) {
        delete view;
        view = nullptr;
    }
    while (waitCursors_ > 0) {
        ShowWaitCursor(false);
    }
}

void UI_MainFrame::SetDocument(UI_BookDoc* document) {
    if (document_ != nullptr) {
        document_->RemoveView(this);
        document_->SetFrame(nullptr);
        document_->GetTipManager().RemoveListener(tipPanel_);
    }
    document_ = document;
    printView_->SetDocument(document_);
    pageTabs_->SetDocument(document_);
    MakeWorkspaceView();
    if (document_ != nullptr) {
        document_->SetFrame(this);
        document_->AddView(this);
        (void)document_->GetTipManager().AddListener(tipPanel_);
        ShowPagePosition(document_->GetCurrentPage(), document_->GetPageCount());
    }
    RefreshPage();
    UpdateCommandUI();
}

void UI_MainFrame::InstallImageEditor() {
    imageEditor_ = std::make_unique<UI_ImageEditorPane>();
    scalePanel_ = new UI_ZoomBar(this);
    scalePanel_->hide();
    // The scale panel stands in the pane column in the browser tabs' place while an image is
    // edited; the window's commands and browser frames stay off meanwhile.
    imageEditor_->SetBrowserPanePlace({[this](QWidget* panel) { ShowInBrowserPane(panel); },
                                       [this](QWidget* panel) { RestoreBrowserPane(panel); }});
    UI_SetImageEditHost({imageEditor_.get(), scalePanel_, [this] { return IsBusy(); },
                         [this](bool enable) {
                             menuBar()->setEnabled(enable);
                             toolBar_->setEnabled(enable);
                             EnableBrowserFrames(enable);
                         }});
}

void UI_MainFrame::OpenStyleInspector() {
    inspector_->Open();
}

void UI_MainFrame::OpenImageStyle(PageItemInterface& item) {
    for (UI_PageView* view : pageViews_) {
        UI_PageItemBox* box = UI_FindBoxOfItem(view->BoxList(), &item, UI_BoxFilterAllGroups);
        if (box == nullptr) {
            continue;
        }
        if (!UI_RunImageStyleSheet(*box, this)) {
            if (StyleTable* table = styleContext_->GetTable(UI_StyleInspectorContext::kItemTable)) {
                UI_StyleTableWnd window(*table, box, *styleContext_, this);
                // Opened from the main window, it keeps its place in the settings.
                window.SetPositionSettings(&UT_ApplicationSettings());
                window.exec();
            }
        }
        return;
    }
}

void UI_MainFrame::EditItemProperties(PageItemInterface& item) {
    for (UI_PageView* view : pageViews_) {
        if (UI_PageItemBox* box = UI_FindBoxOfItem(view->BoxList(), &item, UI_BoxFilterAllGroups)) {
            box->EditProperties();
            return;
        }
    }
}

void UI_MainFrame::MakeWorkspaceView() {
    // The workspace view keeps its icons in the document it was made for.
    QWidget* view = nullptr;
    workspace_ = nullptr;
    if (document_ == nullptr) {
        view = new QWidget;
    } else {
        workspace_ = new UI_WorkSpaceView(*document_);
        UI_WorkSpaceView::Hooks hooks;
        hooks.isBookFile = [this](const std::string& path) {
            return hooks_.isBookFile && hooks_.isBookFile(path);
        };
        hooks.openBook = [this](const std::string& path) {
            return hooks_.openBook && hooks_.openBook(path);
        };
        workspace_->SetHooks(std::move(hooks));
        workspace_->SetBackgroundColour(QApplication::palette(this).color(QPalette::Button));
        view = workspace_;
    }
    view->setObjectName("WorkspaceView");
    delete workspacePanel_->SetChild(view);
    workspaceView_ = view;
    AddWorkspaceHelp();
}

void UI_MainFrame::OnUpdate(UI_DocumentView* /*sender*/, int32_t hint, const void* object) {
    // The information bar's copy of a box reaches into its item: it lets go of an item that is
    // deleted or about to go with the whole book, before anything (a unit change) reads it.
    if (const UI_FrameInfoBox* shown = infoBar_->Box();
        shown != nullptr && (hint == ui_hint::kAboutToClear ||
                             (hint == ui_hint::kItemDeleted && shown->Item() == object))) {
        ShowFrameInformation(static_cast<const UI_PageItemBox*>(nullptr));
    }
    if (document_ != nullptr) {
        for (UI_PageView* view : pageViews_) {
            UpdatePageView(*view, hint, object);
        }
        // The selected box moved or changed: the frame information bar follows it.
        const PageItemInterface* selected = document_->GetSelectedItem();
        if (hint == ui_hint::kBoxChanged && selected != nullptr && object == selected) {
            for (UI_PageView* view : pageViews_) {
                if (UI_PageItemBox* box =
                        UI_FindBoxOfItem(view->BoxList(), selected, UI_BoxFilterAllGroups)) {
                    UpdateFrameInformation(box);
                    break;
                }
            }
        }
    }
    if (hint == ui_hint::kCleared) {
        printView_->BookChanged();
    }
    switch (hint) {
    case ui_hint::kPageChanged:
    case ui_hint::kPageList:
    case ui_hint::kBookOpened:
    case ui_hint::kCleared:
        // The page's size may have changed with the book.
        LayoutPageViews();
        CenterPageFrame();
        break;
    default:
        break;
    }
    UpdateCommandUI();
}

void UI_MainFrame::ShowFrameInformation(const UI_PageItemBox* box) {
    if (box == nullptr) {
        infoBar_->ShowBox(infoUnit_, nullptr);
        return;
    }
    const UI_FrameInfoBarBox shown(*box);
    infoBar_->ShowBox(infoUnit_, &shown);
}

void UI_MainFrame::UpdateFrameInformation(const UI_PageItemBox* box) {
    if (box == nullptr) {
        infoBar_->UpdateBox(infoUnit_, nullptr);
        return;
    }
    const UI_FrameInfoBarBox shown(*box);
    infoBar_->UpdateBox(infoUnit_, &shown);
}

void UI_MainFrame::UpdateSpreadLayout() {
    bool twoPages = false;
    int32_t arrangement = 0;
    if (document_ != nullptr && document_->GetTwoPageDisplay() &&
        document_->GetWorkspace() != nullptr) {
        ImpositionSettings settings{UT_PaperSize(1, 0)};
        document_->GetWorkspace()->GetImpositionSettings(settings);
        twoPages = true;
        arrangement = settings.GetOrientation();
    }
    UpdateSpreadLayout(twoPages, arrangement);
}

void UI_MainFrame::SetZoomMode(int32_t mode) {
    prefs_.zoomMode = mode >= 0 && mode <= 3 ? static_cast<UI_ZoomMode>(mode) : UI_ZoomMode::None;
}

void UI_MainFrame::RepaintMainWindow() {
    repaint();
}

void UI_MainFrame::ShowWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitCursors_;
    } else if (waitCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursors_;
    }
}

bool UI_MainFrame::IsBusy() const {
    return RenderQueue().IsBusy() || RenderQueue().HasPendingJobs() > 0;
}

bool UI_MainFrame::PrintServerConnected() {
    return printView_->PrintServerConnected();
}

bool UI_MainFrame::PrintServerHoldsJobs() {
    return printView_->PrintServerHoldsJobs();
}

void UI_MainFrame::ReleasePrintJobs() {
    printView_->ReleasePrintJobs();
}

void UI_MainFrame::BookSavedAs(const std::string& path) {
    if (hooks_.bookSavedAs) {
        hooks_.bookSavedAs(path);
    }
}

void UI_MainFrame::ModifiedChanged() {
    if (commandUpdatePosted_) {
        return;
    }
    commandUpdatePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            commandUpdatePosted_ = false;
            UpdateCommandUI();
        },
        Qt::QueuedConnection);
}

int UI_MainFrame::RunPrintOptions() {
    return printView_->ShowPrintOptions();
}

bool UI_MainFrame::IsPrintOptionsModeTwo() const {
    return printView_->IsPrinterDelivery();
}

void UI_MainFrame::BuildToolBar() {
    toolBar_ = new QToolBar(tr("ToolBar"), this);
    toolBar_->setObjectName("ToolBar");
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const uint32_t id : UI_ToolBarButtons(authoring_)) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        if (action == nullptr) {
            // A button whose command has no menu item: an action of its own, named like the
            // menu's.
            const std::optional<QString> text = CommandText(id);
            action = new QAction(text.value_or(QString::number(id)), this);
            // A command no menu offers yet has no window behind it: its button keeps its place
            // in the table but is not shown.
            action->setVisible(text.has_value());
            action->setObjectName(QString("command%1").arg(id));
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
            actions_.emplace(id, action);
        }
        QAction* button = toolBar_->addAction(ButtonText(*action));
        button->setData(id);
        connect(button, &QAction::triggered, action, &QAction::trigger);
        button->setVisible(action->isVisible());
        connect(action, &QAction::changed, button, [button, action] {
            button->setVisible(action->isVisible());
            button->setEnabled(action->isEnabled());
            button->setCheckable(action->isCheckable());
            button->setChecked(action->isChecked());
        });
    }
    addToolBar(authoring_ ? Qt::LeftToolBarArea : Qt::TopToolBarArea, toolBar_);
}

void UI_MainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    UT_AddStatusPanes(*bar, kStatusPanes);
    for (QLabel* label : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant pane = label->property(kPaneProperty);
        if (!pane.isValid() || pane.toInt() < 0 || pane.toInt() >= kStatusPanes) {
            continue;
        }
        label->setMinimumWidth(pane.toInt() == 0 ? 200 : 80);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        panes_[static_cast<size_t>(pane.toInt())] = label;
    }
    if (const std::optional<std::string> ready = FormatResourceString(kReadyText)) {
        SetStatusPaneText(0, QString::fromStdString(*ready));
    }

    infoBar_ = new UI_FrameInfoBar(this);
    // Apply goes through the window's command, which gives the keys back to the page.
    infoBar_->SetApplyCommand([this] { RunCommand(ui_command::kApplyFrameInformation); });
    infoDock_ = new QToolBar(tr("Frame Information"), this);
    infoDock_->setObjectName("FrameInformation");
    infoDock_->addWidget(infoBar_);
    infoDock_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    addToolBar(Qt::BottomToolBarArea, infoDock_);
    infoDock_->setVisible(authoring_);
}

void UI_MainFrame::BuildViews() {
    mainView_ = new QWidget(this);
    mainView_->setObjectName("MainView");
    mainView_->setAutoFillBackground(true);
    mainView_->installEventFilter(this);
    setCentralWidget(mainView_);

    workspaceView_ = new QWidget;
    workspaceView_->setObjectName("WorkspaceView");
    workspacePanel_ = new UI_CaptionPanel(kWorkspaceCaption, mainView_);
    workspacePanel_->SetChild(workspaceView_);

    pageTabs_ = new UI_PageTabView(mainView_, palette().brush(QPalette::Window),
                                   prefs_.pageTabSize == UI_PageTabSize::Small);
    pageTabs_->setObjectName("PageTabs");
    UI_PageTabView::Hooks tabHooks;
    tabHooks.openBook = [this](const std::string& path) {
        return hooks_.openBook && hooks_.openBook(path);
    };
    // The thumbnails outline the frames linked to the edited item.
    tabHooks.outlinePen = [this](PageItemInterface& item) -> std::optional<WU_Pen> {
        if (document_ == nullptr) {
            return std::nullopt;
        }
        return UI_LinkTargetPen(document_->Selection(), document_->BoxMaker(), item);
    };
    tabHooks.runMenu = [this](uint32_t menuId, const QPoint& at) { RunPopupMenu(menuId, at); };
    pageTabs_->SetHooks(std::move(tabHooks));

    scroll_ = new UI_PageScrollFrame(*pageViewDocument_, mainView_);
    scroll_->setObjectName("PageScrollFrame");
    scroll_->setFrameShape(QFrame::Box);
    scroll_->SetOutsideBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour{160, 160, 160, 255}});
    // The page views are child windows of the frame's viewport: its scroll moves them.
    pageFrame_ = new QWidget(scroll_->viewport());
    pageFrame_->setObjectName("PageFrame");
    pageFrame_->setAutoFillBackground(false);
    CreatePageViews();
}

void UI_MainFrame::BuildPanes() {
    tabBar_ = new UI_BrowserTabBar(IsLargeScreen(screenRows_), mainView_);
    tipPanel_ = new UI_PaneContainerWnd;
    tipCaption_ = new UI_CaptionPanel(kTipsCaption, mainView_);
    tipCaption_->SetChild(tipPanel_);
    paneWnd_ = new UI_BrowserPaneWnd(tabBar_, workspacePanel_, tipCaption_, screenRows_, mainView_);
    paneWnd_->setObjectName("BrowserPane");
    // A click in the column's free space ends the selection on the page.
    paneWnd_->SetClearSelection([this] {
        if (document_ != nullptr) {
            (void)document_->ClearSelection();
        }
    });
    // The tab bar's buttons open their browsers; the document notes the action for its tips.
    tabBar_->SetShowBrowser([this](UI_BrowserTabBar::Browser browser) {
        static constexpr uint32_t kCommands[] = {
            ui_command::kShowTextBrowser, ui_command::kShowImageBrowser,
            ui_command::kShowColourBrowser, ui_command::kShowLayoutBrowser};
        static constexpr int32_t kActions[] = {2, 1, 3, 4};
        if (hooks_.runCommand) {
            (void)hooks_.runCommand(kCommands[browser]);
        }
        if (document_ != nullptr) {
            document_->NoteAction(kActions[browser]);
            (void)document_->CheckTips();
        }
    });
    paneWnd_->setFixedWidth(tabBar_->width());
}

void UI_MainFrame::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const int32_t dx = DevicePixels(*mainView_, 2000);
    const int32_t dy = DevicePixels(*mainView_, 1000);
    const int32_t tabExtent = pageTabs_->GetStripHeight();
    layout_ = UI_ComputeFrameLayout({0, 0, width, height}, dx, dy, tabExtent, tabBar_->width(),
                                    IsLargeScreen(screenRows_));
    paneWnd_->setGeometry(ToQRect(layout_.browserPane));
    pageTabs_->setGeometry(ToQRect(layout_.pageTabs));
    CenterPageFrame();
    if (prefs_.zoomMode != UI_ZoomMode::None) {
        ZoomToFit(prefs_.zoomMode);
    } else {
        ReapplyZoom();
    }
}

QSize UI_MainFrame::PageViewSize() const {
    return PageSizeAt(zoom_);
}

void UI_MainFrame::LayoutPageViews() {
    const QSize cell = PageViewSize();
    pageFrame_->resize(cell.width() * grid_.columns, cell.height() * grid_.rows);
    // The spread in the views' logical units (tenths of a millimetre); the frame keeps the
    // logical point at its top left across the change.
    const auto tenths = [](double micrometres) {
        return static_cast<int32_t>(std::floor(std::abs(micrometres) / 100.0 + 0.5));
    };
    const int32_t width = document_ != nullptr ? tenths(document_->GetSheetWidth()) : 0;
    const int32_t height = document_ != nullptr ? tenths(document_->GetSheetHeight()) : 0;
    (void)scroll_->SetZoomPercent(zoom_);
    scroll_->SetScrollSizes(width * grid_.columns, height * grid_.rows);
    PlacePageGrid();
    for (int index = 0; index < 2; ++index) {
        UI_PageView* view = pageViews_[static_cast<size_t>(index)];
        // A hidden view keeps the size too: a view of no size takes no hints.
        view->resize(cell);
        const std::optional<UT_IntPoint> at = UI_SpreadCell(grid_, index);
        if (!at) {
            view->hide();
            continue;
        }
        view->move(at->x * cell.width(), at->y * cell.height());
        view->show();
    }
}

void UI_MainFrame::PlacePageGrid() {
    pageFrame_->move(-scroll_->horizontalScrollBar()->value(),
                     -scroll_->verticalScrollBar()->value());
}

void UI_MainFrame::CenterPageFrame() {
    const UT_IntRect& area = layout_.pageArea;
    const int frame = 2 * scroll_->frameWidth();
    const UT_IntPoint room{area.right - area.left - frame, area.bottom - area.top - frame};
    // The spread as its views are sized (its device total in the frame can round a pixel
    // apart).
    const UT_IntPoint total{std::max(pageFrame_->width(), scroll_->GetDeviceTotal().x),
                            std::max(pageFrame_->height(), scroll_->GetDeviceTotal().y)};
    // A page that overflows one way gets a scroll bar beside it, not over its edge; where the
    // bar does not fit beside it, it takes the page's room, which can call for the other bar.
    UT_IntPoint client{std::min(total.x, room.x), std::min(total.y, room.y)};
    for (int pass = 0; pass < 2; ++pass) {
        UT_IntRect withBars{0, 0, client.x, client.y};
        scroll_->CalcWindowRect(withBars, UI_ZoomScrollView::Adjust::Outside);
        client.x = std::min(client.x, room.x - (withBars.right - client.x));
        client.y = std::min(client.y, room.y - (withBars.bottom - client.y));
    }
    UT_IntRect window{0, 0, client.x, client.y};
    scroll_->CalcWindowRect(window, UI_ZoomScrollView::Adjust::Outside);
    scroll_->CalcWindowRect(window, UI_ZoomScrollView::Adjust::Border);
    const QSize wanted(window.right - window.left, window.bottom - window.top);
    // The centring rounds the inset up on both sides; the frame keeps its whole size where the
    // area has room, so an odd spare pixel never brings up scroll bars over a page that fits.
    UT_IntRect placed = UI_CenterInArea(area, wanted.width(), wanted.height());
    placed.right = std::min(area.right, placed.left + wanted.width());
    placed.bottom = std::min(area.bottom, placed.top + wanted.height());
    scroll_->setGeometry(ToQRect(placed));
    PlacePageGrid();
}

void UI_MainFrame::ApplyZoomToViews() {
    for (UI_PageView* view : pageViews_) {
        (void)view->SetZoomPercent(zoom_);
    }
    LayoutPageViews();
    CenterPageFrame();
    ShowZoomPercent();
}

void UI_MainFrame::ZoomAt(int32_t percent, std::optional<QPoint> at) {
    QWidget* viewport = scroll_->viewport();
    const QPoint anchor = at.value_or(viewport->rect().center());
    // The point of the spread under the anchor, at 100 %, and where the anchor stands in the
    // main view (the frame itself moves when the spread is centred in its area).
    const double before = zoom_;
    const QPointF spread = QPointF(pageFrame_->mapFrom(viewport, anchor)) * (100.0 / before);
    const QPoint onScreen = viewport->mapTo(mainView_, anchor);
    // The page area paints nothing until it stands at the new scale and place, then all of it
    // once: a picture in between would show the page at the new scale where it was.
    ui_zoom_trace::Mark("zoom", percent);
    HoldZoomSurroundings();
    viewport->setUpdatesEnabled(false);
    SetZoom(percent);
    const QPoint anchorNow = viewport->mapFrom(mainView_, onScreen);
    const QPointF wanted = spread * (zoom_ / 100.0);
    scroll_->ScrollToDevicePosition(
        UT_IntPoint{static_cast<int32_t>(std::lround(wanted.x())) - anchorNow.x(),
                    static_cast<int32_t>(std::lround(wanted.y())) - anchorNow.y()});
    PlacePageGrid();
    ui_zoom_trace::Mark("laid-out");
    viewport->setUpdatesEnabled(true);
    // Painted now: the commands' states the caller brings up to date next (which asks the window
    // system about the clipboard), and whatever else waits in the queue, come after the step's
    // first picture, not before it.
    viewport->repaint();
    ui_zoom_trace::Mark("zoom-painted");
}

void UI_MainFrame::HoldZoomSurroundings() {
    // The page area's bars and the zoom pane follow the page in the next turn of the event loop,
    // before the render its paint posts: the step's first picture is the page area's alone.
    if (surroundingsHeld_) {
        return;
    }
    surroundingsHeld_ = true;
    for (QWidget* widget : ZoomSurroundings()) {
        widget->setUpdatesEnabled(false);
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            surroundingsHeld_ = false;
            for (QWidget* widget : ZoomSurroundings()) {
                widget->setUpdatesEnabled(true);
            }
            // Painted at once, as the page was: the render waiting in the queue would hold them.
            QEvent paint(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(this, &paint);
        },
        Qt::QueuedConnection);
}

std::array<QWidget*, 3> UI_MainFrame::ZoomSurroundings() const {
    return {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar(), panes_[2]};
}

void UI_MainFrame::SetZoom(int32_t percent) {
    const UI_ZoomRequest request = UI_ClampZoom(zoom_, percent);
    if (request.beep) {
        UT_Beep(UT_BeepKind::Information);
    }
    zoom_ = request.zoom;
    ApplyZoomToViews();
}

void UI_MainFrame::ReapplyZoom() {
    // The zoom laid out again after a resize or a new spread: at a limit this is no request
    // to go beyond it, so it never beeps.
    zoom_ = UI_ClampZoom(zoom_, zoom_).zoom;
    ApplyZoomToViews();
}

void UI_MainFrame::ZoomToFit(UI_ZoomMode mode) {
    const QSize page = PageSizeAt(100);
    UI_FitInput input;
    input.pageWidth = page.width() * grid_.columns;
    input.pageHeight = page.height() * grid_.rows;
    input.areaWidth = layout_.pageArea.right - layout_.pageArea.left;
    input.areaHeight = layout_.pageArea.bottom - layout_.pageArea.top;
    if (const QScreen* screen = this->screen()) {
        input.mmPerPixelX = 25.4 / screen->physicalDotsPerInchX();
        input.mmPerPixelY = 25.4 / screen->physicalDotsPerInchY();
    }
    input.verticalScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    input.horizontalScrollBarHeight = input.verticalScrollBarWidth;
    scroll_->ScrollToDevicePosition(UT_IntPoint{});
    if (const std::optional<int32_t> zoom = UI_FitZoom(mode, input); zoom && *zoom != zoom_) {
        SetZoom(*zoom);
    }
}

void UI_MainFrame::UpdateSpreadLayout(bool twoPages, int32_t arrangement) {
    grid_ = UI_SpreadGridFor(twoPages, arrangement);
    LayoutPageViews();
    CenterPageFrame();
    if (prefs_.zoomMode != UI_ZoomMode::None) {
        ZoomToFit(prefs_.zoomMode);
    } else {
        ReapplyZoom();
    }
    if (document_ != nullptr) {
        for (UI_PageView* view : pageViews_) {
            UpdatePageView(*view, ui_hint::kPageChanged, nullptr);
        }
    }
}

void UI_MainFrame::SetStatusPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < kStatusPanes) {
        panes_[static_cast<size_t>(pane)]->setText(text);
        panes_[static_cast<size_t>(pane)]->repaint();
    }
}

QString UI_MainFrame::StatusPaneText(int pane) const {
    return pane >= 0 && pane < kStatusPanes ? panes_[static_cast<size_t>(pane)]->text() : QString();
}

void UI_MainFrame::ShowPagePosition(int32_t page, int32_t pages) {
    if (const std::optional<std::string> text =
            FormatResourceString(kPagePositionText, page, pages)) {
        SetStatusPaneText(3, QString::fromStdString(*text));
    }
}

void UI_MainFrame::ShowZoomPercent() {
    // Painted with the rest of the window: a repaint now would show the page area half laid out.
    if (const std::optional<std::string> text = FormatResourceString(kZoomText, zoom_)) {
        panes_[2]->setText(QString::fromStdString(*text));
    }
}

QAction* UI_MainFrame::Action(uint32_t id) const {
    const auto found = actions_.find(id);
    return found != actions_.end() ? found->second : nullptr;
}

UI_FrameCommandState UI_MainFrame::CommandState(ClipboardQuery clipboard) const {
    UI_FrameCommandState state;
    state.zoom = zoom_;
    state.zoomMode = prefs_.zoomMode;
    state.unitKind = infoUnit_.kind;
    state.authoring = authoring_;
    state.busy = IsBusy();
    state.ownPrinting = printView_->OwnPrinting() ? 1 : 0;
    state.printServerAttached = printView_->PrintServerConnected();
    state.printJobInProgress = UI_PrintJobReporter::IsPrinting();
    state.printImageProxies = prefs_.views.printImageProxies;
    state.displayImageProxies = prefs_.views.displayImageProxies;
    state.memoryBuffer = UI_EnginePreferences::Current().UseMemBuffer();
    state.tabSize = prefs_.pageTabSize;
    if (document_ != nullptr) {
        state.hasDocument = true;
        state.pageCount = document_->GetPageCount();
        state.viewMode = document_->GetViewMode();
        state.toolMode = document_->GetToolMode();
    }
    if (document_ != nullptr) {
        PageItemInterface* selected = document_->GetSelectedItem();
        state.selectedItemHasFrame = static_cast<bool>(ItemInterfaceRef(selected));
    }
    FillSelectionState(state);
    if (const UI_PageView* view = ActivePageView(); view != nullptr && document_ != nullptr) {
        state.canCopy = view->HasSelection();
        if (clipboard == ClipboardQuery::Ask) {
            state.canPaste = view->CanPaste();
            state.canPasteSpecial = view->CanPasteSpecial();
        }
    }
    if (hooks_.fillState) {
        hooks_.fillState(state);
    }
    return state;
}

void UI_MainFrame::UpdateCommandUI() {
    const UI_FrameCommandState state = CommandState();
    for (const auto& [id, action] : actions_) {
        UpdateAction(id, *action, state);
    }
}

void UI_MainFrame::UpdateAction(uint32_t id, QAction& action, const UI_FrameCommandState& state) {
    UI_CommandUpdate update;
    if (UI_IsFrameCommand(id)) {
        update = UI_UpdateFrameCommand(id, state);
    } else if (document_ == nullptr) {
        return;
    } else if (const std::optional<UI_CommandState> own =
                   document_->QueryCommand(static_cast<int32_t>(id))) {
        update = {own->enabled, own->checked, own->text};
    } else {
        return;
    }
    action.setEnabled(update.enabled);
    action.setCheckable(update.checked.has_value());
    if (update.checked) {
        action.setChecked(*update.checked);
    }
    if (update.text) {
        action.setText(QString::fromStdString(*update.text));
    }
}

void UI_MainFrame::RunPopupMenu(uint32_t menuId, const QPoint& screenPoint) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu%1").arg(menuId));
    const UI_FrameCommandState state = CommandState();
    for (QAction* action : WU_FillPopupMenu(menu, menuId)) {
        UpdateAction(action->data().toUInt(), *action, state);
    }
    const QAction* chosen = menu.exec(screenPoint);
    if (chosen == nullptr) {
        return;
    }
    // The command runs once the click that opened the menu is done with: the box it was opened
    // on may not outlive the command (Delete Item).
    const uint32_t id = chosen->data().toUInt();
    QMetaObject::invokeMethod(
        this, [this, id] { RunCommand(id); }, Qt::QueuedConnection);
}

void UI_MainFrame::SetUnit(uint32_t kind) {
    infoUnit_ = MeasureUnit(kind);
    infoBar_->SetUnit(infoUnit_);
}

void UI_MainFrame::FillViewOptions(UI_ViewOptionsDialog& dialog) const {
    dialog.SetDisplayImageProxies(prefs_.views.displayImageProxies);
    dialog.SetPrintImageProxies(prefs_.views.printImageProxies);
    dialog.SetCropMarksOutside(prefs_.views.internalCropMarks ? 0 : 1);
    dialog.SetDisplayQuality(prefs_.views.displayQuality);
}

void UI_MainFrame::ApplyViewOptions(const UI_ViewOptionsDialog& dialog) {
    prefs_.views.displayImageProxies = dialog.DisplayImageProxies();
    prefs_.views.displayQuality = dialog.GetDisplayQuality();
    prefs_.views.printImageProxies = dialog.PrintImageProxies();
    prefs_.views.internalCropMarks = dialog.CropMarksOutside() == 0;
}

void UI_MainFrame::StartSibling(uint32_t id) {
    if (id == ui_command::kTutorial) {
        (void)UI_StartSiblingProgram(
            settings_.GetString(kSettings, kTutorialPath, kDefaultTutorialProgram));
    } else if (id == ui_command::kHintPad) {
        (void)UI_StartHintPad();
    } else {
        (void)UI_StartSiblingProgram(kViewPanelProgram);
    }
}

void UI_MainFrame::RunCommand(uint32_t id) {
    using namespace ui_command;
    if (!UI_CommandRunsInsideRender(id) &&
        UI_PageView::RunAfterRender(RenderQueue(), *this, [this, id] { RunCommand(id); })) {
        return;
    }
    if (!UI_IsFrameCommand(id)) {
        if (document_ == nullptr || !document_->OnCommand(static_cast<int32_t>(id))) {
            if (hooks_.runCommand) {
                (void)hooks_.runCommand(id);
            }
        }
        UpdateCommandUI();
        return;
    }
    // Only a rule that reads the clipboard waits on the window system's answer: a zoom key's
    // picture does not.
    const ClipboardQuery clipboard =
        UI_CommandReadsClipboard(id) ? ClipboardQuery::Ask : ClipboardQuery::Skip;
    if (!UI_UpdateFrameCommand(id, CommandState(clipboard)).enabled) {
        return;
    }
    if (const std::optional<int32_t> zoom = UI_ZoomCommandTarget(id, zoom_)) {
        prefs_.zoomMode = UI_ZoomMode::None;
        // From the menu or its keys the zoom keeps the middle of the page area in place.
        ZoomAt(*zoom, std::nullopt);
        UpdateCommandUI();
        return;
    }
    switch (id) {
    case kFitPage:
    case kFitWidth: {
        const UI_ZoomMode mode = id == kFitPage ? UI_ZoomMode::FitPage : UI_ZoomMode::FitWidth;
        if (prefs_.zoomMode != mode) {
            prefs_.zoomMode = mode;
            ZoomToFit(mode);
        }
        break;
    }
    case kViewMode12:
        prefs_.zoomMode = UI_ZoomMode::None;
        if (document_ != nullptr) {
            document_->SetViewMode(12);
        }
        break;
    case kToolMode0:
    case kToolMode1:
    case kToolMode2:
        if (document_ != nullptr) {
            document_->SetToolMode(id == kToolMode0 ? 0 : id == kToolMode1 ? 1 : 2);
        }
        break;
    case kUnitMillimetres:
        SetUnit(MeasureUnit::Millimetre);
        break;
    case kUnitInches:
        SetUnit(MeasureUnit::Inch);
        break;
    case kUnitPoints:
        SetUnit(MeasureUnit::Point);
        break;
    case kPrint:
        // The preferences may have changed since the last print.
        printView_->SetPrintImageProxies(prefs_.views.printImageProxies);
        printView_->SetInternalCropMarks(prefs_.views.internalCropMarks);
        printView_->OnFilePrint();
        break;
    case kPrintPreview:
        printView_->OnFilePrintPreview();
        break;
    case kOwnPrintingOff:
    case kOwnPrintingOn:
        printView_->SetOwnPrinting(id == kOwnPrintingOn);
        break;
    case kPrintProxies:
        prefs_.views.printImageProxies = !prefs_.views.printImageProxies;
        printView_->SetPrintImageProxies(prefs_.views.printImageProxies);
        break;
    case kDisplayProxies:
        prefs_.views.displayImageProxies = !prefs_.views.displayImageProxies;
        ApplyViewPreferences();
        break;
    case kViewOptions: {
        UI_ViewOptionsDialog dialog(this);
        FillViewOptions(dialog);
        if (dialog.exec() == QDialog::Accepted) {
            ApplyViewOptions(dialog);
            ApplyViewPreferences();
        }
        break;
    }
    case kMemoryBuffer: {
        UI_EnginePreferences& engine = UI_EnginePreferences::Current();
        engine.SetUseMemBuffer(!engine.UseMemBuffer());
        break;
    }
    case kCancelPrintJobs:
        printView_->CancelServerJobs();
        break;
    case kCopy:
    case kCut:
    case kPaste:
    case kPasteSpecial:
        RunEditCommand(id);
        break;
    case kImportIntoFrame:
        (void)ImportIntoSelectedFrame();
        break;
    case kImportIntoFrameOwn:
        (void)ImportWithFramesOwnFilter();
        break;
    case kBoxCommandMinus5:
    case kBoxCommandMinus2:
        RunFrameBoxCommand(id == kBoxCommandMinus5 ? -5 : -2);
        break;
    case kUndo:
        EndEditsInPlace();
        UndoLastCommand();
        break;
    case kRedo:
        EndEditsInPlace();
        RedoLastCommand();
        break;
    case kSearchPaths: {
        UI_ListPickerDialog picker(nullptr);
        picker.SetList(SearchRoots());
        if (picker.exec() == QDialog::Accepted) {
            SetSearchRoots(picker.GetList());
        }
        break;
    }
    case ui_command::kPageTabSize:
        prefs_.pageTabSize = prefs_.pageTabSize == UI_PageTabSize::Large ? UI_PageTabSize::Small
                                                                         : UI_PageTabSize::Large;
        pageTabs_->SetTabSize(prefs_.pageTabSize == UI_PageTabSize::Small);
        Resize(mainView_->width(), mainView_->height());
        break;
    case kApplyFrameInformation:
        infoBar_->Apply();
        pageViews_[0]->setFocus();
        break;
    case kHelpContents:
        (void)UT_ShowHelp(UT_HelpCommand::Index, 0);
        break;
    case kHelpSearch:
        // Searching the help starts from its index of subjects.
        (void)UT_ShowHelp(UT_HelpCommand::SubjectIndex, 0);
        break;
    case kHelpUsing:
        (void)UT_ShowHelp(UT_HelpCommand::UsingHelp, 0);
        break;
    case kHelpIndex:
        (void)UT_ShowHelp(UT_HelpCommand::SubjectIndex, 0);
        break;
    case kHelp:
        ShowHelp();
        break;
    case kContextHelp:
        QWhatsThis::enterWhatsThisMode();
        if (document_ != nullptr) {
            document_->NoteAction(16);
            (void)document_->CheckTips();
        }
        break;
    case kHintPad:
    case kTutorial:
    case kViewPanel:
        StartSibling(id);
        break;
    case kBrowseImages:
        BrowseImages();
        break;
    default:
        if (hooks_.runCommand) {
            (void)hooks_.runCommand(id);
        }
        break;
    }
    UpdateCommandUI();
}

void UI_MainFrame::ShowInBrowserPane(QWidget* window) {
    paneWnd_->SetContent(window);
}

void UI_MainFrame::RestoreBrowserPane(QWidget* window) {
    paneWnd_->RestoreContent(window);
}

void UI_MainFrame::ActivateFrame() {
    if (layoutRestored_) {
        show();
        return;
    }
    layoutRestored_ = true;
    UT_WindowPlacement placement;
    const bool placed = settings_.ReadPlacement(kWindowLayout, kMainWindowPrefix, placement);
    RestoreLayout();
    UpdateSpreadLayout(grid_.columns * grid_.rows > 1, grid_.rows > 1 ? 1 : 0);
    // A stored "Visible=False" is not followed: a start with no window at all leaves a program
    // nobody can reach.
    // The first start fills the screen's work area, as a window manager gives it to a
    // maximised window; later starts show the window as it was left.
    if (placed && placement.minimised) {
        showMinimized();
    } else if (!placed || placement.maximised) {
        showMaximized();
    } else {
        show();
    }
}

void UI_MainFrame::RestoreLayout() {
    std::string initial = settings_.GetString(kSettings, kInitialPath);
    if (!initial.empty()) {
        std::replace(initial.begin(), initial.end(), '\\', '/');
        std::error_code ignored;
        std::filesystem::current_path(initial, ignored);
    }
    toolBar_->setVisible(settings_.GetBool(kWindowLayout, kToolBarVisible, true));
    statusBar()->setVisible(settings_.GetBool(kWindowLayout, kStatusBarVisible, true));
    UT_WindowPlacement placement;
    // A rectangle off the screens attached now, or not a window's, or too small to use the
    // window in, keeps the default placement.
    if (settings_.ReadPlacement(kWindowLayout, kMainWindowPrefix, placement)) {
        if (const std::optional<QRect> geometry = UI_StoredWindowGeometry(
                placement.normal, minimumSizeHint().expandedTo(kLeastMainWindow))) {
            setGeometry(*geometry);
        }
    }
    // A stored zoom outside the limits is held to them without a beep: nobody asked for it now.
    zoom_ = settings_.GetInt(kWindowLayout, kZoomPercent, zoom_);
    ReapplyZoom();
    CenterPageFrame();
    LayoutPageViews();
    UI_LoadPreferences(settings_, prefs_);
    ApplyViewPreferences();
    printView_->SetPrintImageProxies(prefs_.views.printImageProxies);
    printView_->SetInternalCropMarks(prefs_.views.internalCropMarks);
    UpdateCommandUI();
}

bool UI_MainFrame::RestoreWindowRect(const UT_Settings& settings, std::string_view section,
                                     std::string_view key, QWidget& window) {
    UT_IntRect rect;
    if (!settings.ReadRect(section, TrimmedKey(key), rect)) {
        return false;
    }
    const std::optional<QRect> placed = UI_StoredWindowGeometry(rect);
    if (!placed) {
        return false;
    }
    QPoint topLeft = placed->topLeft();
    if (window.parentWidget() != nullptr && !window.isWindow()) {
        topLeft = window.parentWidget()->mapFromGlobal(topLeft);
    }
    window.setGeometry(QRect(topLeft, placed->size()));
    window.update();
    return true;
}

void UI_MainFrame::SaveWindowRect(UT_Settings& settings, std::string_view section,
                                  std::string_view key, const QWidget* window) {
    if (window == nullptr) {
        return;
    }
    const QPoint topLeft =
        window->isWindow() ? window->geometry().topLeft() : window->mapToGlobal(QPoint(0, 0));
    (void)settings.WriteRect(
        section, TrimmedKey(key),
        {topLeft.x(), topLeft.y(), topLeft.x() + window->width(), topLeft.y() + window->height()});
}

void UI_MainFrame::SaveLayout() {
    ++layoutSaves_;
    UT_WindowPlacement placement;
    const QRect normal = isVisible() ? normalGeometry() : geometry();
    placement.normal = {normal.left(), normal.top(), normal.left() + normal.width(),
                        normal.top() + normal.height()};
    placement.visible = isVisible();
    placement.minimised = isMinimized();
    placement.maximised = isMaximized();
    (void)settings_.WritePlacement(kWindowLayout, kMainWindowPrefix, placement);
    (void)settings_.SetBool(kWindowLayout, kToolBarVisible, !toolBar_->isHidden());
    (void)settings_.SetBool(kWindowLayout, kStatusBarVisible, !statusBar()->isHidden());
    (void)settings_.SetInt(kWindowLayout, kZoomPercent, zoom_);
    // The calibration of the run's printer setup is the next run's print cartridge.
    if (printView_ != nullptr && printView_->GetPrintSetup() != nullptr) {
        prefs_.printCartridge = printView_->GetPrintSetup()->calibration.GetMode();
    }
    UI_SavePreferences(settings_, prefs_);
    if (!settings_.Path().empty()) {
        (void)settings_.Save();
    }
}

void UI_MainFrame::closeEvent(QCloseEvent* event) {
    if (RenderQueue().IsBusy()) {
        // The render pumps events: stop it, let it unwind, and close again afterwards.
        RenderQueue().Clear();
        event->ignore();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // The layout is kept before anything is asked: the window is left as it stands whatever
    // the answers, and a window kept open by them saves it again at its next close.
    if (hooks_.closing) {
        hooks_.closing();
    }
    SaveLayout();
    // Jobs the print server still holds for this program (and, with a document, its unsaved
    // changes) may keep the window open.
    const bool mayClose = document_ != nullptr
                              ? document_->CanCloseFrame()
                              : UI_PrintServerAllowsClose(printView_->PrintServer());
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The book goes through its own close step, as a new or opened book would make it: the
    // file saved last is compacted now rather than never.
    if (document_ != nullptr) {
        document_->OnCloseDocument();
    }
    QMainWindow::closeEvent(event);
}

bool UI_MainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainView_ && event->type() == QEvent::Resize) {
        Resize(mainView_->width(), mainView_->height());
    }
    // The workspace takes the panels' face colour again when the system's colours change.
    if (watched == mainView_ && workspace_ != nullptr &&
        (event->type() == QEvent::ApplicationPaletteChange ||
         event->type() == QEvent::PaletteChange)) {
        workspace_->SetBackgroundColour(QApplication::palette(this).color(QPalette::Button));
    }
    return QMainWindow::eventFilter(watched, event);
}

void UI_MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFilePaths(*event->mimeData()).empty() &&
        event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void UI_MainFrame::dropEvent(QDropEvent* event) {
    // Whole local paths from the URI list; the file is read where it lies, so the drop never
    // tells the source to move (and delete) it.
    const std::vector<std::string> files = DroppedFilePaths(*event->mimeData());
    if (files.empty() || !event->possibleActions().testFlag(Qt::CopyAction)) {
        event->ignore();
        return;
    }
    const QPoint point = mainView_->mapFrom(this, event->position().toPoint());
    try {
        DropFile(files.front(), point);
    } catch (const std::exception&) {
        // A file that failed half-way is not taken; the event loop carries on.
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void UI_MainFrame::DropFile(const std::string& path, QPoint point) {
    if (!mainView_->rect().contains(point)) {
        return;
    }
    if (hooks_.openBook && hooks_.openBook(path)) {
        return;
    }
    if (scroll_->geometry().contains(point)) {
        for (int index = 0; index < 2; ++index) {
            UI_PageView* view = pageViews_[static_cast<size_t>(index)];
            const QPoint inView = view->mapFrom(mainView_, point);
            if (view->isVisible() && view->rect().contains(inView)) {
                if (hooks_.dropOnPage) {
                    hooks_.dropOnPage(index, path, inView);
                } else {
                    (void)view->DropFilesAt(inView, path);
                }
                return;
            }
        }
        return;
    }
    const QPoint inWorkspace = workspaceView_->mapFrom(mainView_, point);
    if (workspaceView_->isVisible() && workspaceView_->rect().contains(inWorkspace) &&
        !pageTabs_->geometry().contains(point)) {
        if (hooks_.dropOnWorkspace) {
            hooks_.dropOnWorkspace(path);
        } else if (workspace_ != nullptr) {
            (void)workspace_->AddFileIcon(path);
        }
    }
}
