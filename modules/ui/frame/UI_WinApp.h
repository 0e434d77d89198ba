#pragma once

#include "ui/kit/UI_BookFile.h"

#include "Utility/UT_JobQueue.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UI_WinAppTextFrameHost;
class BookWorkspace;
class UI_BookDoc;
class UI_MainView;
class UI_MainViewBrowserSet;
class UI_PrintDialog;
class UI_Profile;
class UI_RecentFiles;
class PrintSetup;
struct UI_FrameCommandState;
class UT_Settings;
class ContentDatabaseRef;
class FileCache;
class UI_SplashWnd;
class DesignBrowser;
class DesignBrowserFrame;
class UI_AddDesignDialog;
class OdbcConnection;
class QSessionManager;

// The switches of the command line (UI_CommandLine) as flags, and its argument: the book to
// open, or the design tab with -TAB.
struct UI_StartOptions {
    bool registerDesktop = false;    // -Register
    bool authoring = false;          // -A
    bool presentation = false;       // -T
    bool lowMemoryThreshold = false; // -LOMEM
    bool tooLowDiskSpace = false;    // -TOOLOWDISKSPACE
    bool embedding = false;          // -Embedding
    bool automation = false;         // -Automation
    bool tab = false;                // -TAB
    std::string argument;
    // Every word that is not a switch, joined by single spaces: a book path with spaces given
    // without quotes.
    std::string joinedArguments;

    static UI_StartOptions Parse(const std::vector<std::string>& words);
};

// The steps of shut-down, in the order they run.
enum class UI_ShutdownStep {
    TypesettingEngines,
    FontCache,
    DefaultStyle,
    PrintServerConnection,
    DesignBrowser,
    DesignBrowserCallback,
    PrinterSetup,
    ImageCache,
    EnginePreferences,
    Resources,
};

// Everything start-up and shut-down reach outside the application object: the settings, the
// machine, the engine, the content database and the person's choices. The program uses this
// class as it is; tests derive from it to fail a step, script an answer or record the order.
class UI_StartupEnvironment {
public:
    UI_StartupEnvironment();
    virtual ~UI_StartupEnvironment();
    UI_StartupEnvironment(const UI_StartupEnvironment&) = delete;
    UI_StartupEnvironment& operator=(const UI_StartupEnvironment&) = delete;

    // The settings the profile reads and writes: the program's own, loaded from its file by
    // LoadResources. Tests give settings held in memory.
    virtual UT_Settings& Settings();

    // The numbered strings are ready and the settings read; false with `error` when the program
    // cannot run. A settings file that cannot be read is no reason to stop: the program runs on
    // its defaults and leaves that file alone. One too large to read is set aside (renamed to
    // settings.ini.bad) and the program runs on its defaults and saves them as usual.
    virtual bool LoadResources(std::string& error);
    // Where LoadResources set the settings file aside (the application tells the person once);
    // empty when it did not.
    const std::string& SettingsSetAside() const { return settingsSetAside_; }
    // Bits per pixel of the screen.
    virtual int ScreenDepth();
    virtual uint64_t TotalPhysicalMemory();
    // The label of the volume that holds `root`; empty when it cannot be read.
    virtual std::string VolumeLabel(const std::string& root);
    // The engine, started once for the process; false with the engine's error text.
    virtual bool StartEngine(std::string& errorText);
    virtual bool RegisterClipboardFormats();
    // On the first start, the sample content beside the embedded database; what went wrong,
    // else empty. `made` tells whether it was made now. An empty database file is set aside and
    // made again; a damaged one or another program's is named in one question, which offers to
    // set it aside (content.db.bad) and make the sample again (to an author it is only named).
    // A file kept as it is, or content that cannot be made, leaves the database unused with no
    // further errors (SetContentDatabaseUnusable).
    virtual std::string PrepareFirstStartContent(bool& made);
    // Takes the application's reference to the shared content database.
    virtual void OpenContentDatabase(bool readOnly);
    // The content database's name (its file), empty when it tells none.
    virtual std::string ContentDatabaseName();
    virtual void SetThumbnailFolder(const std::string& folder);
    // The start-up dialog, run modally; the choice goes in and comes out. QDialog's result.
    virtual int RunStartupDialog(int& choice);
    // The main window exists (not shown yet): message boxes may be owned by it from now on.
    virtual void MainWindowMade(QMainWindow& window);
    // Told after each shut-down step has run.
    virtual void ShutdownStepDone(UI_ShutdownStep step);
    // The author's question of the design's name and category; QDialog's result.
    virtual int RunAddDesignDialog(UI_AddDesignDialog& dialog);
    // The connection the design browser reads the designs through; null for the shared one.
    virtual OdbcConnection* ContentConnection() { return nullptr; }

protected:
    // False when the content database file is unusable and stays where it is.
    bool SetUnusableContentAside(const std::string& database);

    std::string settingsSetAside_;

private:
    // Held from start-up to the end of the process.
    std::unique_ptr<ContentDatabaseRef> contentDatabase_;
};

// The one application object: start-up decides whether the program can run, builds the
// process-wide services, and opens the first book by one of four roads; shut-down takes the
// services down in a fixed order. Everything runs on the user-interface thread.
class UI_MainFrame;

class UI_WinApp {
public:
    // Memory thresholds of the low-memory way of working.
    static constexpr uint64_t kLowMemoryThreshold = 12582912;
    static constexpr uint64_t kLowMemorySwitchThreshold = 281018368;

    // Messages.
    static constexpr uint32_t kTooFewColoursMessage = 15010;
    static constexpr uint32_t kFewColoursQuestion = 15012;
    static constexpr uint32_t kEngineFailedMessage = 15001;
    static constexpr uint32_t kBookMissingMessage = 15053;
    static constexpr uint32_t kInsertContentDiscQuestion = 10135;
    static constexpr uint32_t kContentVersionMessage = 15070;
    static constexpr uint32_t kDefaultIndexCdNameString = 11;
    static constexpr uint32_t kReadyMessage = 10018;
    static constexpr uint32_t kRevertQuestion = 10120;
    static constexpr uint32_t kSettingsResetMessage = 15380;
    static constexpr uint32_t kContentUnusableQuestion = 15381;
    static constexpr uint32_t kContentUnusableAuthoringMessage = 15382;
    static constexpr uint32_t kContentNotSetAsideMessage = 15383;
    static constexpr uint32_t kContentDamagedReason = 15384;
    static constexpr uint32_t kContentForeignReason = 15385;
    // Every search path of the settings refused: the data folder and the list of refused ones,
    // each a line of its number, its text and the reason.
    static constexpr uint32_t kSearchPathsRefusedMessage = 15386;
    static constexpr uint32_t kRefusedSearchPathLine = 15387;
    // The reasons, in the order of SearchRootRefusal: empty, not a full path, climbs up, the
    // whole file system, repeated.
    static constexpr uint32_t kSearchPathEmptyReason = 15388;
    static constexpr uint32_t kMoreRefusedSearchPaths = 15393;
    // A count of 0 search paths: the data folder in their place.
    static constexpr uint32_t kNoSearchPathMessage = 15394;
    // A count that is no number: the entries there are read.
    static constexpr uint32_t kSearchPathCountUnreadableMessage = 15395;

    // The application's own commands.
    static constexpr uint32_t kFileNewCommand = 57600;
    static constexpr uint32_t kFileOpenCommand = 57601;
    static constexpr uint32_t kExitCommand = 57665;
    static constexpr uint32_t kAboutCommand = 57664;
    static constexpr uint32_t kBuildInfoCommand = 32991;
    static constexpr uint32_t kCloseCommand = 32960;
    static constexpr uint32_t kRevertCommand = 32948;
    static constexpr uint32_t kPrintSetupCommand = 57606;
    // Authoring: the open book joins the design browser as a design.
    static constexpr uint32_t kAddDesignCommand = 33100;
    // The extension of book files, the one kind of file the program opens.
    static constexpr std::string_view kBookExtension = kUI_BookFileExtension;

    // The environment is borrowed and must outlive the object.
    explicit UI_WinApp(UI_StartupEnvironment& environment);
    ~UI_WinApp();
    UI_WinApp(const UI_WinApp&) = delete;
    UI_WinApp& operator=(const UI_WinApp&) = delete;

    // The application object of the running program, or null.
    static UI_WinApp* Current();

    // True to run the event loop; false to end (ExitInstance still runs).
    bool InitInstance(const std::vector<std::string>& words);
    // The exit code.
    int ExitInstance();
    // The exit code of a start that ended in InitInstance: 1 after a failure, 0 when the
    // person ended it (Cancel in the start-up dialog).
    int StartExitCode() const { return startExitCode_; }

    // Opens a book into the one document (after the question whether to save the book open
    // now) and shows the main window; false (after a message) when it could not be opened.
    // An opened book goes to the front of the recent files.
    bool OpenDocumentFile(const std::string& path);
    // A new book made from the design file, in the same way; the design is no recent book and
    // is never saved into (see UI_BookDoc::OnOpenDesign).
    bool OpenDesign(const std::string& path);
    // The book document's open: like OpenDocumentFile; when it opened nothing, `emptyAfter`
    // tells whether the book open now has no pages.
    bool OpenBook(const std::string& path, bool* emptyAfter = nullptr);
    // An empty book.
    void NewDocument();
    // The start-up dialog loop: true once a book is chosen or made, false on Cancel.
    bool RunStartupDialog();
    // The Open prompt, asked again while a chosen book fails to open and the book open now is
    // empty; true when a book was opened.
    bool PromptAndOpen();
    // The application's commands.
    void OnFileOpen();
    void OnFileClose();
    void OnFileRevert();
    void OnPrintSetup();
    // Opens the book of a recent-file command; a book that is gone is taken off the list after
    // its message. Outside authoring mode an open that gave no book brings back the start-up
    // dialog, whose Cancel ends the program.
    void OnOpenRecentFile(uint32_t command);
    // Runs the print dialog over the application's printer set-up (made by the first call and
    // kept for the run); the dialog's result.
    // `run` runs the dialog and tells whether it ended with OK (default: modally).
    bool DoPrintSetup(UI_PrintDialog& dialog, const std::function<bool(UI_PrintDialog&)>& run = {});
    // A dropped file: a book is opened (true); anything else is left to the page or workspace.
    bool OpenDroppedFile(const std::string& path);
    // A file that exists and has the book extension (compared without regard to case).
    static bool IsBookFile(const std::string& path);
    // File New: an empty book in authoring mode; otherwise the design browser, whose chosen
    // design is opened as the new book when its frame closes (an empty book when the browser
    // cannot be shown).
    void OnFileNew();
    // The design browser and its frame, made once; true when both exist.
    bool CreateDesignBrowser();
    // The design browser's frame closed: open the chosen design; without a choice while the
    // start is pending, the start-up dialog again, and the program ends on its Cancel.
    void OnDesignBrowserClosed();
    // File New with the design browser on the tab of that name, when it has one (the "-TAB"
    // start and the automation object). True.
    bool SelectDesignTabAndNew(const std::string& tab);
    // The author's Add to Design Browser: the open book, saved below a search path, is added to
    // the content database as a design under the value of the browser's attribute the author
    // chooses. Outside authoring mode, or on a database open only for reading, it is refused
    // with its message and nothing is written.
    void OnAddDesign();
    // The browser's attribute, current tab and frame placement go to the settings.
    void SaveDesignBrowserState();
    DesignBrowser* GetDesignBrowser() const;
    DesignBrowserFrame* GetDesignBrowserFrame() const;
    bool ExitRequested() const { return exitRequested_; }
    // The desktop asks the program to end (SIGTERM): a dialog open is cancelled as Escape would
    // cancel it, then the main window closes as File > Exit closes it, saving the settings and
    // asking about unsaved changes; Cancel there keeps the program running with the book as it
    // was. A question that has no Cancel is left for the person to answer.
    void OnTerminateRequest();
    // The session manager's call before a logout: unsaved changes are asked about as File > Exit
    // asks; Cancel cancels the logout. Without a way to ask, the changes stay and the window's
    // close asks later.
    void OnCommitData(QSessionManager& manager);

    bool CheckContentLocation();

    void UpdateSplash();
    void CloseSplash();

    const UI_StartOptions& Options() const { return options_; }
    bool IsAuthoring() const { return options_.authoring; }
    bool IsPresentation() const { return options_.presentation; }
    bool IsWin32s() const { return win32s_; }
    bool IsLowMemory() const { return lowMemory_; }
    bool IsStartupPending() const { return startupPending_; }
    bool LastOpenSucceeded() const { return lastOpenSucceeded_; }
    int TemplateResourceId() const { return templateResourceId_; }
    int PrintJobNumber() const { return printJobNumber_; }
    // The label of the volume at "Settings"/"CD Drive", read once at start-up.
    const std::string& CdVolumeLabel() const { return cdVolumeLabel_; }
    const std::string& IndexCdName();
    FileCache* ImageCache() const { return imageCache_.get(); }
    UI_SplashWnd* Splash() const { return splash_.get(); }
    QMainWindow* MainWindow() const { return mainWindow_.get(); }
    UI_MainFrame* MainFrame() const { return mainFrame_; }
    // The one book document; null before start-up made the main window.
    UI_BookDoc* Document() const { return document_.get(); }
    BookWorkspace* Book() const;
    const std::string& BookPath() const;
    UI_MainView* MainView() const { return mainView_; }
    UI_MainViewBrowserSet* Browsers() const { return browsers_.get(); }
    UI_RecentFiles* RecentFiles() const { return recentFiles_.get(); }
    // The printer set-up of the run, shared by Print Setup and printing; null before either.
    PrintSetup* GetPrintSetup() const;
    // Runs one of the application's commands; false for an id that is not one.
    bool RunCommand(uint32_t id);
    UT_JobQueue& GetJobQueue() { return jobQueue_; }
    bool IsBusy() const { return jobQueue_.IsBusy() || jobQueue_.HasPendingJobs() > 0; }

private:
    bool Start(const std::vector<std::string>& words);
    void TakeDesktopMetrics();
    bool CheckColourDepth();
    void StartImageCache();
    void LoadSearchPaths();
    UI_Profile Profile() const;
    void OpenContent();
    // The first book by its road; false ends the start. A book of the command line that is
    // missing (15053) or cannot be opened (the open's message) ends it.
    bool OpenFirstBook();
    // An empty book and the start-up dialog (an author: the empty book); false on its Cancel.
    bool StartWithoutBook();
    void MakeEmptyBookForStart(bool pending);
    void ConnectCommands();
    void MakeMainView();
    bool RunBrowserCommand(uint32_t id);
    void FillBrowserState(UI_FrameCommandState& state);
    void FillRecentFilesMenu();
    // The book goes to the front of the recent files, kept in the settings and the File menu.
    void AddRecentFile(const std::string& path);
    void ShowMainWindow();
    void UpdateWindowTitle();
    void RequestExit();
    // Whether a render runs, dispatching events between its bands: `work` (which empties or
    // replaces the book) then runs once the render has stopped and unwound, since its task
    // holds the page's frame tree, which must not outlive the book it was made from.
    bool WaitsForRender(std::function<void()> work);

    UI_StartupEnvironment& environment_;
    UT_JobQueue jobQueue_;
    UI_StartOptions options_;
    bool win32s_ = false;
    bool lowMemory_ = false;
    bool startupPending_ = false;
    bool lastOpenSucceeded_ = false;
    bool resourcesLoaded_ = false;
    int templateResourceId_ = 4;
    int printJobNumber_ = 5;
    int startExitCode_ = 0;
    bool exitRequested_ = false;
    int startupChoice_ = 0;
    std::optional<std::string> indexCdName_;
    std::string cdVolumeLabel_;
    std::unique_ptr<UI_SplashWnd> splash_;
    std::unique_ptr<FileCache> imageCache_;
    // The document outlives the main window, which is one of its views.
    std::unique_ptr<UI_BookDoc> document_;
    std::unique_ptr<QMainWindow> mainWindow_;
    UI_MainFrame* mainFrame_ = nullptr; // mainWindow_, as the main window it is
    UI_MainView* mainView_ = nullptr;   // a child of the main window
    // The browsers and their frames go before the main window that owns the frames' windows.
    std::unique_ptr<UI_MainViewBrowserSet> browsers_;
    std::unique_ptr<UI_RecentFiles> recentFiles_;
    // What the text frames reach through the application, installed while it lives.
    std::unique_ptr<UI_WinAppTextFrameHost> textFrameHost_;
    // The design browser, its client and frame (UI_WinAppDesignBrowser.cpp).
    struct DesignBrowserParts;
    std::unique_ptr<DesignBrowserParts> design_;
};
