#include "ui/frame/UI_WinApp.h"
#include "ui/frame/UI_WinAppDesignBrowser.h"
#include "ui/frame/UI_WinAppTextFrameHost.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_CntrItem.h"
#include "ui/frame/UI_EnginePreferences.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainView.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_SplashWindow.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/kit/UI_AboutDialog.h"
#include "ui/kit/UI_BookFile.h"
#include "ui/kit/UI_BuildInfoDialog.h"
#include "ui/kit/UI_CommandLine.h"
#include "ui/kit/UI_ImageCacheFolder.h"
#include "ui/kit/UI_Profile.h"
#include "ui/kit/UI_RecentFiles.h"
#include "ui/kit/UI_SetAside.h"
#include "ui/kit/UI_VolumeLabel.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintDialogPrinters.h"
#include "ui/printing/UI_PrintView.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "FileStorage/FileCache.h"
#include "FileStorage/FileName.h"
#include "FileStorage/SearchRoots.h"
#include "Font/FontCache.h"
#include "Graphic/Image.h"
#include "Odbc/ContentDatabaseLocation.h"
#include "Style/DefaultStyle.h"
#include "Typesetter/TypesetterEngines.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "Utility/UT_StringList.h"
#include "Utility/UT_SystemQueries.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_SystemColours.h"
#include "br/ScreenDepth.h"
#include "db/ContentDatabase.h"
#include "db/ContentFileCheck.h"
#include "dwu/ClipboardFormats.h"
#include "make_content/ContentCollection.h"
#include "pr/PrintSetup.h"
#include "r2t/RtfLibraryFiles.h"
#include "rd/EngineSession.h"
#include "widgets/UT_QtApplicationServices.h"
#include "widgets/WU_ClipboardData.h"
#include "widgets/WU_ResourceMenus.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

UI_WinApp* currentApp = nullptr;

// A desktop's request to end waits this long for a cancelled dialog's caller to go on.
constexpr int kTerminateRetryMilliseconds = 100;

// The first line of a version file: the first 80 bytes, up to the first character that is not
// a letter, digit, punctuation mark or space, at most 79 characters. Nothing when the file
// cannot be opened.
std::optional<std::string> ReadVersionLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return std::nullopt;
    }
    char bytes[80] = {};
    file.read(bytes, sizeof bytes);
    const size_t count = static_cast<size_t>(file.gcount());
    std::string line;
    for (size_t i = 0; i < count && line.size() < 79; ++i) {
        // Letters, digits, punctuation and the space are the printable ASCII characters; the
        // test is made on the byte, whatever the process's locale.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7e) {
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    if (!folder.empty() && folder.back() == '/') {
        return folder + std::string(name);
    }
    return folder + "/" + std::string(name);
}

} // namespace

UI_StartOptions UI_StartOptions::Parse(const std::vector<std::string>& words) {
    const UI_CommandLine line{std::span<const std::string>(words)};
    UI_StartOptions options;
    options.registerDesktop = line.HasSwitch(UI_Switch::Register);
    options.authoring = line.HasSwitch(UI_Switch::Authoring);
    options.presentation = line.HasSwitch(UI_Switch::Presentation);
    options.lowMemoryThreshold = line.HasSwitch(UI_Switch::LowMemory);
    options.tooLowDiskSpace = line.HasSwitch(UI_Switch::TooLowDiskSpace);
    options.embedding = line.HasSwitch(UI_Switch::Embedding);
    options.automation = line.HasSwitch(UI_Switch::Automation);
    options.tab = line.HasSwitch(UI_Switch::Tab);
    options.argument = line.GetFirstArgument();
    options.joinedArguments = options.argument;
    for (const std::string& word : line.GetOtherArguments()) {
        options.joinedArguments += ' ' + word;
    }
    return options;
}

// ---- the environment the program runs in ----

UI_StartupEnvironment::UI_StartupEnvironment() = default;
UI_StartupEnvironment::~UI_StartupEnvironment() = default;

UT_Settings& UI_StartupEnvironment::Settings() {
    return UT_ApplicationSettings();
}

bool UI_StartupEnvironment::LoadResources(std::string&) {
    // Unreadable, the settings stay empty and are never written over the file. Too large, the
    // file is kept aside and the settings start again from their defaults.
    const std::string path = UT_Settings::DefaultPath();
    if (Settings().Load(path) == UT_SettingsResult::TooLarge) {
        settingsSetAside_ = UI_SetFileAside(path);
        if (!settingsSetAside_.empty()) {
            (void)Settings().Load(path);
        }
    }
    return true;
}

int UI_StartupEnvironment::ScreenDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 0;
}

uint64_t UI_StartupEnvironment::TotalPhysicalMemory() {
    UT_MemoryStatus status;
    return GetMemoryStatus(status) ? status.totalPhysical : 0;
}

std::string UI_StartupEnvironment::VolumeLabel(const std::string& root) {
    return UI_VolumeLabelOf(root);
}

bool UI_StartupEnvironment::StartEngine(std::string& errorText) {
    EngineSession session;
    const bool started = session.StartEngine();
    errorText = session.ErrorText();
    return started;
}

bool UI_StartupEnvironment::RegisterClipboardFormats() {
    return ::RegisterClipboardFormats(WU_RegisterClipboardFormat);
}

std::string UI_StartupEnvironment::PrepareFirstStartContent(bool& made) {
    made = false;
    const std::string database = ContentDatabaseLocation::DefaultFile();
    if (database.empty()) {
        SetContentDatabaseUnusable(true);
        return "Quillmark has no data folder: neither XDG_DATA_HOME nor HOME is set.";
    }
    if (!SetUnusableContentAside(database)) {
        // Kept as it is: the person was told, and the browsers show no content.
        SetContentDatabaseUnusable(true);
        return {};
    }
    const bool existed = FileExists(database);
    if (const std::string failed = content_collection::EnsureFirstStartContent(database);
        !failed.empty()) {
        // This message is the one the person sees of it: the database is not tried after it.
        SetContentDatabaseUnusable(true);
        const std::string folder = std::filesystem::path(database).parent_path().string();
        return "The sample content could not be made in the data folder " + folder + " (" + failed +
               "). Quillmark runs on without content.";
    }
    made = !existed && FileExists(database);
    return {};
}

bool UI_StartupEnvironment::SetUnusableContentAside(const std::string& database) {
    std::string detail;
    const ContentFileState state = InspectContentFile(database, detail);
    if (state == ContentFileState::Missing || state == ContentFileState::Usable) {
        return true;
    }
    if (state == ContentFileState::Empty) {
        // Nothing in it to lose; kept aside all the same, as the person's file.
        return !UI_SetFileAside(database).empty();
    }
    const uint32_t reason = state == ContentFileState::Damaged ? UI_WinApp::kContentDamagedReason
                                                               : UI_WinApp::kContentForeignReason;
    const std::string why = FormatResourceString(reason).value_or(std::string());
    // An author's database holds the author's work: it is never replaced by the sample.
    const UI_WinApp* app = UI_WinApp::Current();
    if (app != nullptr && app->IsAuthoring()) {
        (void)ShowErrorMessage(UI_WinApp::kContentUnusableAuthoringMessage, database, why);
        return false;
    }
    if (AskYesNo(UI_WinApp::kContentUnusableQuestion, database, why) != UT_MessageAnswer::Yes) {
        return false;
    }
    if (UI_SetFileAside(database).empty()) {
        (void)ShowErrorMessage(UI_WinApp::kContentNotSetAsideMessage, database);
        return false;
    }
    return true;
}

void UI_StartupEnvironment::OpenContentDatabase(bool readOnly) {
    std::string error;
    const std::optional<OdbcServer> server = UI_Profile(Settings()).ContentServer(error);
    if (!error.empty()) {
        ShowDatabaseError(error + "; the content database on this computer is used");
    }
    SetQuillmarkLocation(server ? ContentDatabaseLocation::Server(*server)
                                : ContentDatabaseLocation::Embedded());
    contentDatabase_ = std::make_unique<ContentDatabaseRef>(readOnly);
}

std::string UI_StartupEnvironment::ContentDatabaseName() {
    ContentDatabaseInfo info;
    info.SetDatabase(GetContentDatabase());
    std::string name;
    return info.GetDatabaseName(name) ? name : std::string();
}

void UI_StartupEnvironment::SetThumbnailFolder(const std::string& folder) {
    SetThumbnailBaseDir(folder);
}

int UI_StartupEnvironment::RunStartupDialog(int& choice) {
    UI_StartupDialog dialog(
        UI_WinApp::Current() != nullptr ? UI_WinApp::Current()->MainWindow() : nullptr, choice);
    const int result = dialog.exec();
    choice = dialog.Choice();
    return result;
}

void UI_StartupEnvironment::MainWindowMade(QMainWindow&) {}

void UI_StartupEnvironment::ShutdownStepDone(UI_ShutdownStep) {}

// ---- the application object ----

UI_WinApp::UI_WinApp(UI_StartupEnvironment& environment)
    : environment_(environment), textFrameHost_(std::make_unique<UI_WinAppTextFrameHost>()) {
    currentApp = this;
    UI_SetTextFrameHost(textFrameHost_.get());
    // The browsers reduce their thumbnails to the depth of the screen as it is when they load.
    (void)SetScreenDepthMeasure([&environment] { return environment.ScreenDepth(); });
}

UI_WinApp::~UI_WinApp() {
    if (currentApp == this) {
        currentApp = nullptr;
        UI_SetTextFrameHost(nullptr);
        (void)SetScreenDepthMeasure(nullptr);
    }
}

UI_WinApp* UI_WinApp::Current() {
    return currentApp;
}

UI_Profile UI_WinApp::Profile() const {
    return UI_Profile(environment_.Settings());
}

bool UI_WinApp::InitInstance(const std::vector<std::string>& words) {
    const bool runs = Start(words);
    // A start that ended on a failure (its message shown) tells the caller so; one the person
    // cancelled did not fail.
    startExitCode_ = runs || exitRequested_ ? 0 : 1;
    return runs;
}

bool UI_WinApp::Start(const std::vector<std::string>& words) {
    options_ = UI_StartOptions::Parse(words);
    // -Register is handled by the program before an application object exists (it needs no
    // display); here it only ends the start.
    if (options_.registerDesktop) {
        exitRequested_ = true;
        return false;
    }
    std::string error;
    if (!environment_.LoadResources(error)) {
        // Not through the numbered strings: they are what is missing.
        if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
            services->ShowMessageBox(UT_MessageKind::Error,
                                     "Unable to load the resources : " + error);
        }
        return false;
    }
    resourcesLoaded_ = true;
    if (const std::string& aside = environment_.SettingsSetAside(); !aside.empty()) {
        (void)ShowInfoMessage(kSettingsResetMessage, UT_Settings::DefaultPath(), aside);
    }
    win32s_ = GetPlatformId() == 4;
    TakeDesktopMetrics();
    if (!CheckColourDepth()) {
        return false;
    }
    if (options_.lowMemoryThreshold) {
        SetUtilityOption1(Profile().LowMemoryThreshold(kLowMemorySwitchThreshold));
    }
    lowMemory_ = environment_.TotalPhysicalMemory() < GetUtilityOption1();

    std::string splashPath = Profile().SplashPath();
    if (!splashPath.empty() && splashPath.front() != '/') {
        // A plain name is looked for beside the program.
        splashPath = JoinPath(QCoreApplication::applicationDirPath().toStdString(), splashPath);
    }
    splash_ = std::make_unique<UI_SplashWnd>(splashPath);
    UpdateSplash();

    if (!options_.authoring && Profile().MustUseCd() && !CheckContentLocation()) {
        return false;
    }
    cdVolumeLabel_ = environment_.VolumeLabel(Profile().CdDrive());
    if (std::string engineError; !environment_.StartEngine(engineError)) {
        // The program runs without an engine: pages cannot be drawn.
        ShowInfoMessage(kEngineFailedMessage, engineError);
    }
    environment_.RegisterClipboardFormats();
    // Every library's kinds, once, and the program's own kind of embedded object.
    RegisterBookKinds();
    UI_RegisterEmbeddedItemKind();

    templateResourceId_ = options_.authoring ? 3 : 4;
    UI_MainFrame::Options frameOptions;
    frameOptions.authoring = options_.authoring;
    frameOptions.settings = &environment_.Settings();
    frameOptions.renderQueue = &jobQueue_;
    auto frame = std::make_unique<UI_MainFrame>(frameOptions);
    mainFrame_ = frame.get();
    mainWindow_ = std::move(frame);
    mainWindow_->setObjectName("mainFrame");
    document_ = std::make_unique<UI_BookDoc>(UI_DocumentModes{.authoring = options_.authoring,
                                                              .presentation = options_.presentation,
                                                              .lowMemory = lowMemory_});
    mainFrame_->SetDocument(document_.get());
    MakeMainView();
    recentFiles_ = std::make_unique<UI_RecentFiles>(environment_.Settings());
    recentFiles_->Load();
    ConnectCommands();
    environment_.MainWindowMade(*mainWindow_);

    StartImageCache();
    LoadSearchPaths();
    printJobNumber_ = lowMemory_ ? 20 : 5;
    mainFrame_->PrintView().StartSessionPrintServer(static_cast<int16_t>(printJobNumber_));
    OpenContent();
    UI_EnginePreferences::Current().Load(Profile());

    if (!OpenFirstBook()) {
        return false;
    }
    mainWindow_->setAcceptDrops(true);
    mainWindow_->activateWindow();
    mainWindow_->setFocus();
    return true;
}

// Screen device contexts measure the primary screen, and the custom controls paint with the
// application palette's button face, from here on.
void UI_WinApp::TakeDesktopMetrics() {
    DeviceMetrics screen = WU_GetScreenMetrics();
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->geometry();
        screen = DeviceMetrics::ForRaster(
            WU_DeviceKind::Display, area.width(), area.height(),
            static_cast<int32_t>(std::lround(primary->logicalDotsPerInchX())), 0);
        screen.pixelsPerInchY = static_cast<int32_t>(std::lround(primary->logicalDotsPerInchY()));
    }
    screen.bitsPerPixel = environment_.ScreenDepth();
    WU_SetScreenMetrics(screen);
    const QColor face = QApplication::palette().color(QPalette::Button);
    WU_SetButtonFaceColour(UT_Colour(static_cast<uint8_t>(face.red()),
                                     static_cast<uint8_t>(face.green()),
                                     static_cast<uint8_t>(face.blue()), 255));
}

bool UI_WinApp::CheckColourDepth() {
    const int depth = environment_.ScreenDepth();
    if (depth < 4) {
        ShowInfoMessage(kTooFewColoursMessage);
        return false;
    }
    if (depth < 8) {
        return AskYesNo(kFewColoursQuestion) == UT_MessageAnswer::Yes;
    }
    return true;
}

const std::string& UI_WinApp::IndexCdName() {
    if (!indexCdName_) {
        indexCdName_ = Profile().IndexCdName(
            FormatResourceString(kDefaultIndexCdNameString).value_or(std::string()));
    }
    return *indexCdName_;
}

bool UI_WinApp::CheckContentLocation() {
    const UI_Profile profile = Profile();
    const std::string cdPath = profile.CdPath();
    if (cdPath.empty()) {
        return true;
    }
    const std::string cdDrive = profile.CdDrive();
    const std::string cdFile = JoinPath(cdPath, "version.txt");
    std::optional<std::string> cdLine;
    while (!(cdLine = ReadVersionLine(cdFile))) {
        if (AskOkCancel(kInsertContentDiscQuestion, IndexCdName(), cdDrive) !=
            UT_MessageAnswer::Ok) {
            return false;
        }
    }
    const std::string home = profile.HomePath();
    const std::optional<std::string> homeLine = ReadVersionLine(JoinPath(home, "version.txt"));
    if (!homeLine || homeLine->empty() || *homeLine == *cdLine) {
        return true;
    }
    ShowErrorMessage(kContentVersionMessage, IndexCdName(), *cdLine, *homeLine);
    return false;
}

void UI_WinApp::StartImageCache() {
    const std::string home = Profile().HomePath();
    if (home.empty()) {
        return;
    }
    SetReaderLibraryFolder(home);
    // Copies left by an earlier run belong to no one; a folder that is not really inside the
    // user's data folder is neither emptied nor used.
    if (UI_CleanImageCacheFolder(home, UI_UserDataFolder()) == UI_CacheCleanup::OutsideData) {
        return;
    }
    imageCache_ = std::make_unique<FileCache>(FileCache::FolderUnder(home));
    imageCache_->SetLimit(options_.tooLowDiskSpace ? FileCache::kLowDiskSpaceLimit
                                                   : FileCache::kDefaultLimit);
    Image::SetImageCache(imageCache_.get());
}

namespace {

// The message line's reason for a refused search path.
uint32_t RefusalReason(SearchRootRefusal why) {
    switch (why) {
    case SearchRootRefusal::Empty:
        return UI_WinApp::kSearchPathEmptyReason;
    case SearchRootRefusal::NotFullPath:
        return UI_WinApp::kSearchPathEmptyReason + 1;
    case SearchRootRefusal::ClimbsOut:
        return UI_WinApp::kSearchPathEmptyReason + 2;
    case SearchRootRefusal::WholeFileSystem:
        return UI_WinApp::kSearchPathEmptyReason + 3;
    case SearchRootRefusal::Repeated:
        return UI_WinApp::kSearchPathEmptyReason + 4;
    }
    return UI_WinApp::kSearchPathEmptyReason;
}

// The message for search paths that were all refused: the data folder taking their place, then
// one line for each entry (a message is cut to 255 bytes).
std::string RefusedSearchPathsText(const std::string& data,
                                   const std::vector<RefusedSearchRoot>& refused) {
    std::string text =
        FormatResourceString(UI_WinApp::kSearchPathsRefusedMessage, data).value_or("");
    text += "\n";
    // A count a person raised to thousands names as many empty entries: the first few say
    // what is wrong, and the rest are counted.
    constexpr size_t kListed = 8;
    size_t listed = 0;
    for (const RefusedSearchRoot& entry : refused) {
        if (listed++ == kListed && refused.size() > kListed + 1) {
            text += "\n";
            text += FormatResourceString(UI_WinApp::kMoreRefusedSearchPaths,
                                         std::to_string(refused.size() - kListed))
                        .value_or(std::string());
            break;
        }
        const uint32_t reason = RefusalReason(entry.why);
        text += "\n";
        text +=
            FormatResourceString(UI_WinApp::kRefusedSearchPathLine, std::to_string(entry.number),
                                 entry.entry, FormatResourceString(reason).value_or(std::string()))
                .value_or(std::string());
    }
    return text;
}

} // namespace

// The search roots of the settings. When none is left of them (a count of 0, or entries that
// are all refused: empty, "/" under any name), no file of any book or design would be found:
// the data folder, which the first start makes the search root, takes their place in the
// settings, and the person is told once. A count that is no number is read as the entries
// there, and the number written back. Settings that never held a count are a first start's,
// whose content makes the data folder the root.
void UI_WinApp::LoadSearchPaths() {
    const UI_Profile profile = Profile();
    const bool counted = profile.Settings()
                             .Find(ui_profile::kPreferences, ui_profile::kNumberOfSearchPaths)
                             .has_value();
    const bool unreadable = profile.SearchPathCountUnreadable();
    std::vector<RefusedSearchRoot> refused;
    UT_StringList roots = profile.ReadSearchPaths(ui_profile::kPreferences, &refused);
    const std::string data = UI_UserDataFolder();
    std::string text;
    if (roots.Count() == 0 && (counted || !refused.empty()) && CanBeSearchRoot(data) &&
        roots.Append(data).IsOk()) {
        text = refused.empty() ? FormatResourceString(kNoSearchPathMessage, data).value_or("")
                               : RefusedSearchPathsText(data, refused);
    } else if (unreadable) {
        text = FormatResourceString(
                   kSearchPathCountUnreadableMessage,
                   profile.Settings()
                       .Find(ui_profile::kPreferences, ui_profile::kNumberOfSearchPaths)
                       .value_or(""),
                   std::to_string(roots.Count()))
                   .value_or("");
    }
    if (!text.empty()) {
        profile.WriteSearchPaths(roots);
        (void)profile.Settings().Save();
        if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
            (void)services->ShowMessageBox(UT_MessageKind::Information, text);
        }
    }
    SetSearchRoots(roots);
}

void UI_WinApp::OpenContent() {
    bool made = false;
    // A shared server holds the content: nothing is made on this computer for it.
    std::string serverError;
    const bool shared = Profile().ContentServer(serverError).has_value();
    if (const std::string failed =
            shared ? std::string() : environment_.PrepareFirstStartContent(made);
        !failed.empty()) {
        // The program still runs: the browsers find no content.
        if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
            services->ShowMessageBox(UT_MessageKind::Error, failed);
        }
    }
    if (made) {
        // The sample content names its files below the data folder, which must then be a
        // search root and the home of the image cache.
        const std::string data = UI_UserDataFolder();
        const UI_Profile profile = Profile();
        if (profile.ReadSearchPaths().Count() == 0) {
            UT_StringList roots;
            if (roots.Append(data).IsOk()) {
                profile.WriteSearchPaths(roots);
                profile.LoadSearchPaths();
            }
        }
        if (profile.HomePath().empty()) {
            (void)profile.Settings().SetString(ui_profile::kSettings, ui_profile::kHomePath, data);
        }
        (void)profile.Settings().Save();
    }
    environment_.OpenContentDatabase(!options_.authoring);
    std::string thumbnails = Profile().ThumbnailPath();
    if (thumbnails.empty() || !IsDirectory(thumbnails)) {
        thumbnails.clear();
        if (const std::string name = environment_.ContentDatabaseName(); !name.empty()) {
            const std::string folder = QFileInfo(QString::fromStdString(name)).path().toStdString();
            thumbnails = JoinPath(folder, "thumbnls");
        }
    }
    if (!thumbnails.empty() && IsDirectory(thumbnails)) {
        environment_.SetThumbnailFolder(thumbnails);
    }
}

bool UI_WinApp::OpenFirstBook() {
    if (options_.embedding || options_.automation || options_.tab) {
        MakeEmptyBookForStart(true);
        // The program driving this one asks for the design browser next: made now, shown
        // only when asked.
        if (!options_.authoring) {
            (void)CreateDesignBrowser();
        }
        if (options_.tab) {
            (void)SelectDesignTabAndNew(options_.argument);
        }
        return true;
    }
    if (options_.argument.empty()) {
        return StartWithoutBook();
    }
    CloseSplash();
    // A path with spaces may come unquoted, as several words.
    std::string path = options_.argument;
    if (!FileExists(path) && FileExists(options_.joinedArguments)) {
        path = options_.joinedArguments;
    }
    if (!FileExists(path)) {
        (void)ShowErrorMessage(kBookMissingMessage, path);
        return false;
    }
    // A book that cannot be opened has said why; the start ends there as well.
    return OpenDocumentFile(path);
}

bool UI_WinApp::StartWithoutBook() {
    MakeEmptyBookForStart(false);
    if (!options_.authoring && !RunStartupDialog()) {
        RequestExit();
        return false;
    }
    return true;
}

void UI_WinApp::MakeEmptyBookForStart(bool pending) {
    NewDocument();
    UpdateSplash();
    CloseSplash();
    if (pending) {
        startupPending_ = true;
    }
}

BookWorkspace* UI_WinApp::Book() const {
    return document_ != nullptr ? document_->GetWorkspace() : nullptr;
}

const std::string& UI_WinApp::BookPath() const {
    static const std::string none;
    return document_ != nullptr ? document_->GetPathName() : none;
}

bool UI_WinApp::WaitsForRender(std::function<void()> work) {
    return mainFrame_ != nullptr &&
           UI_PageView::RunAfterRender(jobQueue_, *mainFrame_, std::move(work));
}

void UI_WinApp::NewDocument() {
    if (WaitsForRender([this] { NewDocument(); })) {
        return;
    }
    (void)document_->OnNewDocument();
    ShowMainWindow();
}

bool UI_WinApp::OpenDocumentFile(const std::string& path) {
    if (WaitsForRender([this, path] { (void)OpenDocumentFile(path); })) {
        return true;
    }
    // The open book asked for again (its recent entry, the chooser) stays as it is: reading its
    // file again would first give up the book, and the file is held open by it.
    std::error_code error;
    const std::string open = document_->GetPathName();
    if (!open.empty() && std::filesystem::equivalent(path, open, error)) {
        lastOpenSucceeded_ = true;
        ShowMainWindow();
        return true;
    }
    // The book open now is given up first; its unsaved changes are asked about.
    if (document_->IsModified() && !document_->SaveModified()) {
        lastOpenSucceeded_ = false;
        return false;
    }
    lastOpenSucceeded_ = document_->OnOpenDocument(path);
    if (lastOpenSucceeded_) {
        AddRecentFile(path);
    }
    ShowMainWindow();
    return lastOpenSucceeded_;
}

bool UI_WinApp::OpenDesign(const std::string& path) {
    if (WaitsForRender([this, path] { (void)OpenDesign(path); })) {
        return true;
    }
    if (document_->IsModified() && !document_->SaveModified()) {
        lastOpenSucceeded_ = false;
        return false;
    }
    lastOpenSucceeded_ = document_->OnOpenDesign(path);
    ShowMainWindow();
    return lastOpenSucceeded_;
}

void UI_WinApp::AddRecentFile(const std::string& path) {
    recentFiles_->Add(path);
    recentFiles_->Save();
    FillRecentFilesMenu();
}

bool UI_WinApp::OpenBook(const std::string& path, bool* emptyAfter) {
    const bool opened = OpenDocumentFile(path);
    if (emptyAfter != nullptr) {
        *emptyAfter = !opened && document_->GetPageCount() == 0;
    }
    return opened;
}

bool UI_WinApp::RunStartupDialog() {
    while (environment_.RunStartupDialog(startupChoice_) == QDialog::Accepted) {
        if (startupChoice_ == UI_StartupDialog::kNewBook) {
            startupPending_ = true;
            OnFileNew();
            return true;
        }
        if (PromptAndOpen()) {
            startupPending_ = false;
            return true;
        }
    }
    return false;
}

bool UI_WinApp::PromptAndOpen() {
    for (;;) {
        const std::optional<std::string> chosen =
            UT_ChooseFile(UT_FileChoice::Open, std::string(kBookExtension));
        if (!chosen) {
            return false;
        }
        bool empty = false;
        if (OpenBook(*chosen, &empty)) {
            return true;
        }
        if (!empty) {
            return false;
        }
    }
}

void UI_WinApp::OnFileOpen() {
    if (options_.authoring) {
        if (const std::optional<std::string> chosen =
                UT_ChooseFile(UT_FileChoice::Open, std::string(kBookExtension))) {
            (void)OpenDocumentFile(*chosen);
        }
        return;
    }
    if (!PromptAndOpen() && document_->GetPageCount() == 0 && !RunStartupDialog()) {
        RequestExit();
    }
}

void UI_WinApp::OnOpenRecentFile(uint32_t command) {
    const std::optional<std::string> path = recentFiles_->PathOf(command);
    if (!path) {
        return;
    }
    if (!FileExists(*path)) {
        // A book moved or deleted since: said once, and off the list.
        (void)ShowErrorMessage(kBookMissingMessage, *path);
        recentFiles_->Remove(*path);
        recentFiles_->Save();
        FillRecentFilesMenu();
        lastOpenSucceeded_ = false;
    } else {
        (void)OpenDocumentFile(*path);
    }
    // A recent book that gave no book (gone, unreadable, or its save question cancelled) brings
    // the start-up dialog back outside authoring mode; its Cancel ends the program.
    if (!options_.authoring && !lastOpenSucceeded_ && !RunStartupDialog()) {
        RequestExit();
    }
}

void UI_WinApp::OnFileClose() {
    if (document_->IsModified() && !document_->SaveModified()) {
        return;
    }
    NewDocument();
    if (!options_.authoring && !RunStartupDialog()) {
        RequestExit();
    }
}

void UI_WinApp::OnFileRevert() {
    if (document_->IsModified() && AskYesNo(kRevertQuestion) != UT_MessageAnswer::Yes) {
        return;
    }
    const std::string path = document_->GetPathName();
    // The changes are given up, not saved.
    document_->SetModifiedFlag(false);
    (void)document_->OnNewDocument();
    if (path.empty() || !OpenDocumentFile(path)) {
        OnFileNew();
    }
}

PrintSetup* UI_WinApp::GetPrintSetup() const {
    return mainFrame_ != nullptr ? mainFrame_->PrintView().GetPrintSetup() : nullptr;
}

bool UI_WinApp::DoPrintSetup(UI_PrintDialog& dialog,
                             const std::function<bool(UI_PrintDialog&)>& run) {
    UI_PrintView& printView = mainFrame_->PrintView();
    if (PrintSetup* setup = printView.GetPrintSetup()) {
        dialog.LoadFromSetup(*setup, true, false);
    } else {
        printView.SetPrintSetup(dialog.MakeDefaultSetup());
        dialog.StoreToSetup(*printView.GetPrintSetup(), false);
    }
    const bool accepted = run ? run(dialog) : dialog.exec() == QDialog::Accepted;
    if (accepted) {
        dialog.StoreToSetup(*printView.GetPrintSetup(), false);
    }
    return accepted;
}

void UI_WinApp::OnPrintSetup() {
    if (!options_.authoring || mainFrame_->RunPrintOptions() != 1 ||
        !mainFrame_->IsPrintOptionsModeTwo()) {
        return;
    }
    UI_PrintDialog dialog(true, UI_CupsPrinters());
    (void)DoPrintSetup(dialog);
    document_->ReadDefaultPrinterRects();
}

bool UI_WinApp::IsBookFile(const std::string& path) {
    return UI_IsBookFile(path);
}

bool UI_WinApp::OpenDroppedFile(const std::string& path) {
    return IsBookFile(path) && OpenDocumentFile(path);
}

namespace {

// The application's own commands.
constexpr uint32_t kAppCommands[] = {
    UI_WinApp::kFileNewCommand,   UI_WinApp::kFileOpenCommand,   UI_WinApp::kAboutCommand,
    UI_WinApp::kBuildInfoCommand, UI_WinApp::kExitCommand,       UI_WinApp::kCloseCommand,
    UI_WinApp::kRevertCommand,    UI_WinApp::kPrintSetupCommand, UI_WinApp::kAddDesignCommand,
};

} // namespace

bool UI_WinApp::RunCommand(uint32_t id) {
    if (UI_RecentFiles::IsCommand(id)) {
        OnOpenRecentFile(id);
        return true;
    }
    switch (id) {
    case kFileNewCommand:
        OnFileNew();
        return true;
    case kFileOpenCommand:
        OnFileOpen();
        return true;
    case kCloseCommand:
        OnFileClose();
        return true;
    case kRevertCommand:
        OnFileRevert();
        return true;
    case kPrintSetupCommand:
        OnPrintSetup();
        return true;
    case kAddDesignCommand:
        OnAddDesign();
        return true;
    case kAboutCommand:
        UI_AboutDialog(mainWindow_.get()).exec();
        return true;
    case kBuildInfoCommand:
        UI_BuildInfoDialog(mainWindow_.get()).exec();
        return true;
    case kExitCommand:
        mainWindow_->close();
        return true;
    default:
        return RunBrowserCommand(id);
    }
}

void UI_WinApp::ConnectCommands() {
    // The main frame fills the menus and runs its own commands and the document's; it hands the
    // others here.
    UI_MainFrame::DocumentHooks hooks;
    hooks.runCommand = [this](uint32_t id) { return RunCommand(id); };
    // The frame asks for the state whenever it updates its commands: the application's own
    // commands that are not always enabled follow then.
    hooks.fillState = [this](UI_FrameCommandState& state) {
        FillBrowserState(state);
        if (QAction* revert = mainFrame_->Action(kRevertCommand)) {
            revert->setEnabled(document_ != nullptr && document_->IsModified());
        }
        if (QAction* setup = mainFrame_->Action(kPrintSetupCommand)) {
            setup->setEnabled(options_.authoring);
        }
    };
    hooks.openBook = [this](const std::string& path) { return OpenDroppedFile(path); };
    hooks.isBookFile = &UI_WinApp::IsBookFile;
    hooks.bookSavedAs = [this](const std::string& path) {
        UpdateWindowTitle();
        AddRecentFile(path);
    };
    for (QAction* action : mainWindow_->menuBar()->findChildren<QAction*>()) {
        const uint32_t id = action->data().toUInt();
        const bool own = std::find(std::begin(kAppCommands), std::end(kAppCommands), id) !=
                         std::end(kAppCommands);
        if (id != 0 && !UI_IsFrameCommand(id) && !own && !document_->QueryCommand(id)) {
            // A command no window carries yet.
            action->setEnabled(false);
        }
    }
    hooks.textBrowserClean = [this] {
        return mainView_ == nullptr || mainView_->IsTextBrowserClean();
    };
    hooks.enableBrowserFrames = [this](bool enable) {
        if (browsers_ != nullptr) {
            browsers_->EnableFrames(enable);
        }
    };
    hooks.closing = [this] {
        SaveDesignBrowserState();
        if (mainView_ != nullptr) {
            mainView_->SaveBrowserLayout(environment_.Settings());
        }
    };
    mainFrame_->SetDocumentHooks(std::move(hooks));
    FillRecentFilesMenu();
}

void UI_WinApp::FillRecentFilesMenu() {
    QAction* placeholder = mainFrame_->Action(UI_RecentFiles::kFirstCommand);
    if (placeholder != nullptr) {
        recentFiles_->FillMenu(*placeholder, [this](uint32_t id) { OnOpenRecentFile(id); });
    }
}

void UI_WinApp::MakeMainView() {
    // The main view lies beneath the panes of the main window's central area.
    mainView_ = new UI_MainView(*document_, nullptr, mainFrame_->MainView());
    browsers_ = std::make_unique<UI_MainViewBrowserSet>(*document_, mainView_->Client(), *mainView_,
                                                        environment_.Settings(),
                                                        environment_.ContentConnection());
    browsers_->SetTabBar(mainFrame_->BrowserTabBar());
    browsers_->SetStyleInspector(mainFrame_->StyleInspector());
    mainView_->SetBrowsers(browsers_.get());
    browsers_->UpdateTabButtons();
}

bool UI_WinApp::RunBrowserCommand(uint32_t id) {
    using B = UI_MainViewBrowsers;
    if (browsers_ == nullptr) {
        return false;
    }
    switch (id) {
    case ui_command::kShowImageBrowser:
        (void)browsers_->Show(B::kImage);
        return true;
    case ui_command::kShowTextBrowser:
        (void)browsers_->Show(B::kText);
        return true;
    case ui_command::kShowLayoutBrowser:
        (void)browsers_->Show(B::kLayout);
        return true;
    case ui_command::kShowColourBrowser:
        (void)browsers_->Show(B::kColour);
        return true;
    case ui_command::kShowSectionBrowser:
        (void)browsers_->Show(B::kSection);
        return true;
    case ui_command::kRefreshBrowsers:
        (void)mainView_->UpdateImageBrowser(0, 1);
        (void)mainView_->UpdateColourBrowser();
        (void)mainView_->UpdateTextBrowser(0, 1);
        (void)mainView_->UpdateLayoutBrowser();
        (void)mainView_->UpdateSectionBrowser();
        // The designs too, which others sharing the content database may have added.
        if (DesignBrowser* designs = GetDesignBrowser()) {
            designs->Refresh();
        }
        return true;
    default:
        return false;
    }
}

void UI_WinApp::FillBrowserState(UI_FrameCommandState& state) {
    using B = UI_MainViewBrowsers;
    if (browsers_ == nullptr) {
        return;
    }
    state.imageBrowser = browsers_->IsAvailable(B::kImage);
    state.textBrowser = browsers_->IsAvailable(B::kText);
    state.layoutBrowser = browsers_->IsAvailable(B::kLayout);
    state.colourBrowser = browsers_->IsAvailable(B::kColour);
    state.sectionBrowser = browsers_->IsAvailable(B::kSection);
}

void UI_WinApp::ShowMainWindow() {
    UpdateWindowTitle();
    // The page views show the book's current page (and the one after it in a spread).
    document_->UpdatePageCount();
    document_->SetCurrentPage(std::max(1, Book()->GetCurrentPage()));
    mainFrame_->RefreshPage();
    mainFrame_->UpdateCommandUI();
    mainFrame_->ActivateFrame();
    ShowStatusMessage(kReadyMessage);
}

void UI_WinApp::UpdateWindowTitle() {
    if (options_.presentation) {
        mainWindow_->setWindowTitle(QString());
        return;
    }
    mainWindow_->setWindowTitle(QString::fromStdString(document_->GetTitle()));
}

void UI_WinApp::UpdateSplash() {
    if (splash_) {
        splash_->Update();
    }
}

void UI_WinApp::CloseSplash() {
    splash_.reset();
}

void UI_WinApp::OnTerminateRequest() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() != modal && mainWindow_ != nullptr) {
            // Once the dialog's own loop has unwound and its caller has gone on.
            QTimer::singleShot(kTerminateRetryMilliseconds, mainWindow_.get(),
                               [this] { OnTerminateRequest(); });
        }
        return;
    }
    if (mainWindow_ != nullptr && mainWindow_->isVisible()) {
        (void)RunCommand(kExitCommand);
        return;
    }
    RequestExit();
}

void UI_WinApp::OnCommitData(QSessionManager& manager) {
    if (document_ == nullptr || !document_->IsModified() || !manager.allowsInteraction()) {
        return;
    }
    const bool mayEnd = document_->SaveModified();
    manager.release();
    if (!mayEnd) {
        manager.cancel();
        return;
    }
    // "No": the changes are given up now, and the close at the end of the session does not ask
    // again.
    document_->SetModifiedFlag(false);
}

void UI_WinApp::RequestExit() {
    exitRequested_ = true;
    // Only a running loop can be ended: outside one, Qt would keep its quit flag set and end
    // every modal loop after it at once (a question asked while shutting down, say).
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
        // Asked between two bands of a render: it stops at its next band, and the loop ends
        // once it has unwound.
        jobQueue_.Clear();
    }
}

int UI_WinApp::ExitInstance() {
    ReleaseTypesetterEngines();
    environment_.ShutdownStepDone(UI_ShutdownStep::TypesettingEngines);
    ClearFontCache();
    environment_.ShutdownStepDone(UI_ShutdownStep::FontCache);
    ReleaseDefaultStyle();
    environment_.ShutdownStepDone(UI_ShutdownStep::DefaultStyle);
    if (mainFrame_ != nullptr) {
        mainFrame_->PrintView().DropPrintServer();
    }
    environment_.ShutdownStepDone(UI_ShutdownStep::PrintServerConnection);
    design_.reset();
    // The main view's browsers and frames go with the design browser's.
    if (mainView_ != nullptr) {
        mainView_->SetBrowsers(nullptr);
    }
    browsers_.reset();
    environment_.ShutdownStepDone(UI_ShutdownStep::DesignBrowser);
    environment_.ShutdownStepDone(UI_ShutdownStep::DesignBrowserCallback);
    // The content database reference stays to the end of the process.
    if (mainFrame_ != nullptr) {
        mainFrame_->PrintView().SetPrintSetup(nullptr);
    }
    environment_.ShutdownStepDone(UI_ShutdownStep::PrinterSetup);
    if (imageCache_) {
        Image::SetImageCache(nullptr);
        imageCache_.reset();
    }
    environment_.ShutdownStepDone(UI_ShutdownStep::ImageCache);
    if (resourcesLoaded_) {
        UI_EnginePreferences::Current().Save(Profile());
        (void)environment_.Settings().Save();
    }
    environment_.ShutdownStepDone(UI_ShutdownStep::EnginePreferences);
    splash_.reset();
    UI_ReleaseStartupDialogFont();
    environment_.ShutdownStepDone(UI_ShutdownStep::Resources);
    return 0;
}
