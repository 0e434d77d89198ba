#include "ui/document/UI_BookDoc.h"

#include "ui/document/UI_BookDocWait.h"
#include "ui/document/UI_BookViewDocument.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_MissingFiles.h"

#include "Book/BookWorkspace/BookFile.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/StructuredStorage.h"
#include "Font/FontCache.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Graphic/Palette.h"
#include "Utility/UT_CompactCompoundFile.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "tp/TipManager.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opaque black of a generated name in an automatic cell.
void AddBlack(Palette& palette) {
    int32_t id = 0;
    const PaletteColour black(UT_Colour(0, 0, 0, 255), 0.0F);
    (void)palette.AddColour("", Palette::NoCell, Palette::NoCell, id, &black);
}

constexpr uint32_t kSavingStatus = 10019;
constexpr uint32_t kOpeningStatus = 10020;
constexpr uint32_t kTitleCaption = 10086;
constexpr uint32_t kTitlePrompt = 10087;
constexpr uint32_t kEmptyTitleMessage = 15014;
// A failed save: the file, the cause (one of the three below) and the offer of Save As.
constexpr uint32_t kSaveFailedQuestion = 15102;
constexpr uint32_t kDiskFullCause = 15104;
constexpr uint32_t kWriteRefusedCause = 15105;
constexpr uint32_t kWriteFailedCause = 15106;
constexpr uint32_t kSaveChangesQuestion = 15103;
constexpr uint32_t kPrintJobsStatus = 10096;
constexpr uint32_t kPrintJobsQuestion = 10094;
// The document strings of the template: reading and authoring.
constexpr uint32_t kDocumentStrings = 4;
constexpr uint32_t kAuthoringDocumentStrings = 3;
constexpr int kDocumentNameField = 1;
constexpr int kFilterField = 3;
constexpr int kExtensionField = 4;

// Failures that come from where the file lies, not from what it holds: the file is missing or
// may open another time.
bool IsFailureOfTheSystem(const UT_TypedError& status) {
    for (const uint32_t code :
         {FileStorageError::NotFound, FileStorageError::AccessDenied,
          FileStorageError::TooManyOpenFiles, FileStorageError::NoMemory,
          FileStorageError::LockViolation, FileStorageError::ShareViolation}) {
        if (status == FileStorageError(code)) {
            return true;
        }
    }
    return false;
}

// A file that exists, whose owner may write it and that the system lets this process write; a
// missing one counts as read-only. The owner's permission bit is read as well, as an
// administrator may write anything: a book its owner made read-only is saved elsewhere whoever
// runs the program. The system is asked for the rest: a file on a read-only file system keeps
// its permission bits.
bool IsWritableFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) != fs::perms::none &&
           ::access(path.c_str(), W_OK) == 0;
}

// The cause a failed save names.
uint32_t SaveFailureCause(const UT_TypedError& status) {
    if (status == FileStorageError(FileStorageError::MediumFull)) {
        return kDiskFullCause;
    }
    if (status == FileStorageError(FileStorageError::AccessDenied)) {
        return kWriteRefusedCause;
    }
    return kWriteFailedCause;
}

// What tells one state of a file from another without reading it: a file replaced has another
// inode, one written in place another size or time. Nothing for a file that is not there.
std::optional<std::array<int64_t, 5>> FileStateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return std::array<int64_t, 5>{static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino),
                                  static_cast<int64_t>(st.st_size),
                                  static_cast<int64_t>(st.st_mtim.tv_sec),
                                  static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

std::string FileTitleOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

UI_DocumentView::~UI_DocumentView() = default;

UI_BookDoc::UI_BookDoc(UI_DocumentModes modes, WU_PrinterQuery* printers)
    : modes_(modes), printers_(printers != nullptr ? printers : &WU_SystemPrinters()) {
    outline_ = modes_.authoring;
    workspace_ = CreateBookWorkspace();
    embedded_ = std::make_unique<EmbeddedObjectList>();
    viewDocument_ = std::make_unique<UI_BookViewDocument>(*this);
    boxMaker_ = std::make_unique<UI_BoxMaker>(*viewDocument_);
    ReadDefaultPrinterRects();
    UpdateSheetSize();
    constexpr double kMicrometresPerMillimetre = 1000.0;
    defaultLengthA_ = 50 * kMicrometresPerMillimetre;
    defaultLengthB_ = 35 * kMicrometresPerMillimetre;
    // The view rectangle (25, 220)-(125, 120) of a millimetre mapping, whose y axis points up,
    // as a model rectangle, whose y axis points down.
    defaultRect_ = RealRect(25 * kMicrometresPerMillimetre, -220 * kMicrometresPerMillimetre,
                            125 * kMicrometresPerMillimetre, -120 * kMicrometresPerMillimetre);
    SelectItem(nullptr);
}

UI_BookDoc::~UI_BookDoc() {
    selection_.SelectItem(nullptr);
    ClearUndoHistory();
    DetachAllOleItems();
    // The book lets go of its storages before the file they are in closes.
    workspace_.reset();
    root_.reset();
}

void UI_BookDoc::AddView(UI_DocumentView* view) {
    if (view != nullptr && std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void UI_BookDoc::RemoveView(UI_DocumentView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void UI_BookDoc::UpdateAllViews(UI_DocumentView* sender, int32_t hint, const void* object) {
    // A view may leave the document while it is told.
    const std::vector<UI_DocumentView*> views = views_;
    for (UI_DocumentView* view : views) {
        if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end()) {
            view->OnUpdate(sender, hint, object);
        }
    }
}

void UI_BookDoc::SetFrame(UI_BookDocFrame* frame) {
    frame_ = frame != nullptr ? frame : &defaultFrame_;
}

void UI_BookDoc::SetModifiedFlag(bool modified) {
    if (modified_ == modified) {
        return;
    }
    modified_ = modified;
    frame_->ModifiedChanged();
}

std::string UI_BookDoc::DocumentString(int field) const {
    UT_ApplicationServices* services = UT_GetApplicationServices();
    std::optional<std::string> strings;
    if (services != nullptr) {
        strings =
            services->LoadString(modes_.authoring ? kAuthoringDocumentStrings : kDocumentStrings);
    }
    if (strings) {
        size_t begin = 0;
        for (int i = 0; i < field && begin != std::string::npos; ++i) {
            begin = strings->find('\n', begin);
            begin = begin == std::string::npos ? begin : begin + 1;
        }
        if (begin != std::string::npos) {
            return strings->substr(begin, strings->find('\n', begin) - begin);
        }
    }
    switch (field) {
    case kExtensionField:
        return ".qmk";
    case kFilterField:
        return "Quillmark Books (*.qmk)";
    default:
        return "Book";
    }
}

void UI_BookDoc::SetTitle(std::string_view title) {
    if (modes_.presentation) {
        title_.clear();
        return;
    }
    std::string bookTitle;
    workspace_->GetTitle(bookTitle);
    if (title != kUntitled && !bookTitle.empty()) {
        title_ = bookTitle + " (" + std::string(title) + ")";
    } else {
        title_ = title;
    }
}

void UI_BookDoc::UpdateSheetSize() {
    ImpositionSettings settings{UT_PaperSize(UT_PaperSize::DefaultType, 0)};
    workspace_->GetImpositionSettings(settings);
    const UT_PaperSize& sheet = settings.GetSheet();
    sheetWidth_ = sheet.GetWidth();
    sheetHeight_ = sheet.GetHeight();
}

void UI_BookDoc::ReadDefaultPrinterRects() {
    WU_PrinterMedia media;
    if (printers_->DefaultMedia({}, media).IsOk()) {
        printerRects_ = PrinterRectsFromMedia(media);
    } else {
        printerRects_ = UI_PrinterRects{};
    }
}

void UI_BookDoc::DeleteContents() {
    UpdateAllViews(nullptr, ui_hint::kAboutToClear);
    // Nothing may point into the book once it is emptied; the tips are not asked about it.
    selection_.SelectItem(nullptr);
    selectedPage_ = nullptr;
    SetEditedItem(nullptr);
    tipItem_ = nullptr;
    viewDocument_->ForgetBook();
    // The undo history goes first: its commands hold sections of the book being cleared.
    ClearUndoHistory();
    workspace_->Initialise();
    DetachAllOleItems();
    root_.reset();
    rootPath_.clear();
    rootWritable_ = false;
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kCleared);
    frame_->RepaintMainWindow();
}

int UI_BookDoc::CompactLastSaved() {
    int result = 0;
    // Only the book as it was last saved is written back: a file another program wrote since
    // is none of this book's business. The file is compacted into a copy beside it that then
    // takes its name, so the book is whole on disk at every moment.
    if (!lastSavedPath_.empty() && lastSavedFile_ &&
        FileStateOf(lastSavedPath_) == lastSavedFile_) {
        result = CompactCompoundFile(lastSavedPath_);
    }
    lastSavedPath_.clear();
    lastSavedFile_.reset();
    return result;
}

void UI_BookDoc::EnsurePaletteColour() {
    // The open book's palette is the program's current one: every workspace made takes that
    // place, and one read and let go meanwhile (a design's preview) leaves none.
    SetCurrentPalette(&workspace_->GetPalette());
    Palette* palette = CurrentPalette();
    // A book's schemes are its own, also without colours.
    if (palette == nullptr || palette->Schemes().Count() > 0) {
        return;
    }
    (void)palette->AddScheme("");
    AddBlack(*palette);
}

bool UI_BookDoc::PrepareTips() {
    bool ready = true;
    try {
        (void)GetTipManager();
    } catch (const std::bad_alloc&) {
        ready = false;
    }
    if (ready) {
        tipState_->Clear();
        ready = tipManager_->Reset();
    }
    return ready;
}

bool UI_BookDoc::OnNewDocument() {
    DeleteContents();
    FontCache::Shared().ResetSubstitutes();
    pathName_.clear();
    SetModifiedFlag(false);
    (void)CompactLastSaved();
    sectionNumber_ = 0;
    EnsurePaletteColour();
    // The workspace keeps a scheme in every palette, so a new book's has one already, empty: it
    // gets the black that a palette without schemes gets.
    if (Palette* palette = CurrentPalette();
        palette != nullptr && palette->Entries().Count() == 0) {
        AddBlack(*palette);
    }
    SetTitle(kUntitled);
    const bool ready = PrepareTips();
    if (ready) {
        (void)CheckTips();
    }
    AttachAllOleItems();
    return ready;
}

bool UI_BookDoc::OnOpenDocument(const std::string& path) {
    return OpenBookFile(path, OpenAs::Book);
}

bool UI_BookDoc::OnOpenDesign(const std::string& path) {
    return OpenBookFile(path, OpenAs::Design);
}

bool UI_BookDoc::OpenBookFile(const std::string& path, OpenAs as) {
    (void)ShowStatusMessage(kOpeningStatus, path);
    frame_->RepaintMainWindow();
    DeleteContents();
    // Each book tells the faces it lacks anew, even those an earlier book lacked too.
    FontCache::Shared().ResetSubstitutes();
    // The last book lets go of its file before it is compacted; the one opened next is only
    // taken afterwards, so the two never hold one file at once.
    (void)CompactLastSaved();
    const bool opened = ReadBook(path, as);
    EnsurePaletteColour();
    SetModifiedFlag(false);
    // A book made from a design is a new book: it has no file of its own until it is saved.
    if (opened && as == OpenAs::Design) {
        pathName_.clear();
        SetTitle(kUntitled);
        UpdatePageCount();
        SetCurrentPage(1);
        UpdateAllViews(nullptr, ui_hint::kBookOpened);
    } else if (opened) {
        pathName_ = path;
        SetTitle(FileTitleOf(path));
        UpdatePageCount();
        SetCurrentPage(1);
        UpdateAllViews(nullptr, ui_hint::kBookOpened);
    } else {
        pathName_.clear();
        SetTitle(kUntitled);
    }
    if (opened && as == OpenAs::Book && modes_.authoring) {
        sectionNumber_ = 0;
        std::string title;
        workspace_->GetTitle(title);
        if (title.compare(0, kMasterTitle.size(), kMasterTitle) == 0) {
            workspace_->SetTitle("");
            AskForBookTitle();
            RenameUnpublishedSections();
            SetTitle(FileTitleOf(path));
        }
        (void)ShowStatusMessage(kReadyStatus);
    }
    const bool result = PrepareTips() && opened;
    if (result) {
        (void)CheckTips();
    }
    AttachAllOleItems();
    if (opened) {
        // Once for the whole book, after its pages and objects are in place.
        (void)UI_TellMissingFiles(*workspace_);
    }
    return result;
}

bool UI_BookDoc::ReadBook(const std::string& path, OpenAs as) {
    UI_WaitCursor wait(*frame_);
    bool writable = as == OpenAs::Book;
    // The book's own file is wrapped: the book names its elements by the container ".".
    auto root = StructuredStorage::OpenWrapped(path, writable ? StorageModeTransactedReadWrite
                                                              : StorageModeRead);
    if (writable && !root->IsOk() &&
        root->GetStatus() == FileStorageError(FileStorageError::AccessDenied)) {
        root = StructuredStorage::OpenWrapped(path, StorageModeRead);
        writable = false;
    }
    UT_TypedError status = root->GetStatus();
    // Open until the book is read: its references to renumbered objects find them.
    EmbeddedObjectRenumbering renumbering;
    if (status.IsOk()) {
        status = LoadEmbeddedObjects(*root, renumbering);
    }
    if (status.IsOk()) {
        std::unique_ptr<Storage> book;
        status = root->OpenStorage(BookWorkspace::kStorageName, book,
                                   writable ? StorageModeReadWrite : StorageModeRead);
        if (status.IsOk()) {
            status = workspace_->AttachAndLoad(std::move(book));
        } else if (status == FileStorageError(FileStorageError::NotFound)) {
            // A compound file without the book's storage is a file of another kind.
            status = FileStorageError(FileStorageError::Damaged);
        }
    }
    if (!status.IsOk()) {
        workspace_->Initialise();
        DetachAllOleItems();
        (void)ShowErrorMessage(IsFailureOfTheSystem(status) ? kBookFileNotOpenedMessage
                                                            : kBookFileDamagedMessage,
                               path);
        (void)ShowStatusMessage(kReadyStatus);
        UpdatePageCount();
        return false;
    }
    root_ = std::move(root);
    rootPath_ = path;
    rootWritable_ = writable;
    UpdatePageCount();
    frame_->SetZoomMode(3);
    frame_->UpdateSpreadLayout();
    (void)ShowStatusMessage(kReadyStatus);
    return true;
}

// Into the open file when the book came from it or was saved to it, else into a new file. The
// file is written whole and renamed over the old one only when everything succeeded.
UT_TypedError UI_BookDoc::WriteBook(const std::string& path) {
    UI_WaitCursor wait(*frame_);
    (void)ShowStatusMessage(kSavingStatus);
    const bool sameFile = root_ != nullptr && rootWritable_ && rootPath_ == path;
    std::unique_ptr<StructuredStorage> created;
    const bool existed = std::filesystem::exists(path);
    StructuredStorage* root = root_.get();
    if (!sameFile) {
        created = StructuredStorage::OpenWrapped(path, StorageModeTransactedCreateReadWrite);
        root = created.get();
    }
    UT_TypedError status = root->GetStatus();
    if (status.IsOk()) {
        status = SaveEmbeddedObjects(*root);
    }
    if (status.IsOk()) {
        status = workspace_->SaveToStorage(*root, BookWorkspace::kStorageName, sameFile);
    }
    if (status.IsOk()) {
        status = root->Commit();
    }
    if (!status.IsOk()) {
        // Nothing of the failed save stays: the book forgets the storages it was writing, the
        // open file goes back to what it holds on disk, and a file made for it goes.
        workspace_->ReleaseStorage();
        if (sameFile) {
            (void)root_->Revert();
        } else {
            created.reset();
            if (!existed) {
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
            }
        }
        (void)ShowStatusMessage(kReadyStatus);
        return status;
    }
    if (!sameFile) {
        root_ = std::move(created);
        rootPath_ = path;
        rootWritable_ = true;
    }
    (void)ShowStatusMessage(kReadyStatus);
    return status;
}

bool UI_BookDoc::DoSave(std::optional<std::string> path, bool replace) {
    std::string target = pathName_;
    bool readOnly = true;
    if (path && !path->empty()) {
        target = *path;
        readOnly = !IsWritableFile(target);
    }
    if (readOnly) {
        namespace fs = std::filesystem;
        fs::path folder = fs::path(pathName_).parent_path();
        if (folder.empty()) {
            std::error_code ignored;
            folder = fs::current_path(ignored);
        }
        const std::string proposed =
            (folder / (DocumentString(kDocumentNameField) + DocumentString(kExtensionField)))
                .string();
        std::string extension = DocumentString(kExtensionField);
        if (!extension.empty() && extension.front() == '.') {
            extension.erase(0, 1);
        }
        const std::optional<std::string> chosen =
            frame_->ChooseSavePath(proposed, extension, DocumentString(kFilterField));
        if (!chosen || chosen->empty()) {
            return false;
        }
        target = *chosen;
    }
    if (const UT_TypedError status = WriteBook(target); !status.IsOk()) {
        // The book in the window keeps every change; the person may put it somewhere else.
        const std::string cause = FormatResourceString(SaveFailureCause(status)).value_or("");
        if (AskYesNo(kSaveFailedQuestion, target, cause) == UT_MessageAnswer::Yes) {
            return DoSave(std::nullopt, replace);
        }
        return false;
    }
    lastSavedPath_ = target;
    lastSavedFile_ = FileStateOf(target);
    SetModifiedFlag(false);
    if (replace) {
        pathName_ = target;
        SetTitle(FileTitleOf(target));
        frame_->BookSavedAs(target);
    }
    return true;
}

bool UI_BookDoc::DoFileSave() {
    if (pathName_.empty()) {
        return DoSave(std::nullopt);
    }
    return DoSave(pathName_, true);
}

bool UI_BookDoc::SaveModified() {
    if (!modified_) {
        return true;
    }
    const std::string name = pathName_.empty() ? std::string(kUntitled) : FileTitleOf(pathName_);
    switch (AskYesNoCancel(kSaveChangesQuestion, name)) {
    case UT_MessageAnswer::Yes:
        return DoFileSave();
    case UT_MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool UI_BookDoc::CanCloseFrame() {
    if (frame_->PrintServerConnected()) {
        UI_WaitCursor wait(*frame_);
        (void)ShowStatusMessage(kPrintJobsStatus);
        if (frame_->PrintServerHoldsJobs()) {
            if (AskYesNo(kPrintJobsQuestion) != UT_MessageAnswer::Yes) {
                (void)ShowStatusMessage(kReadyStatus);
                return false;
            }
            frame_->ReleasePrintJobs();
        }
        (void)ShowStatusMessage(kReadyStatus);
    }
    return SaveModified();
}

void UI_BookDoc::OnCloseDocument() {
    if (tipManager_ != nullptr) {
        tipManager_->RemoveAllListeners();
    }
    DeleteContents();
    pathName_.clear();
    SetModifiedFlag(false);
    SetTitle(kUntitled);
    (void)CompactLastSaved();
}

void UI_BookDoc::AskForBookTitle() {
    std::string title;
    workspace_->GetTitle(title);
    for (;;) {
        const std::optional<std::string> text = frame_->AskText(kTitleCaption, kTitlePrompt, title);
        if (!text) {
            return;
        }
        if (!text->empty()) {
            if (*text != title) {
                workspace_->SetTitle(*text);
                SetModifiedFlag();
            }
            return;
        }
        (void)ShowInfoMessage(kEmptyTitleMessage);
    }
}

TipManager& UI_BookDoc::GetTipManager() {
    if (tipManager_ == nullptr) {
        auto manager = std::make_unique<TipManager>();
        if (!manager->Initialise()) {
            throw std::bad_alloc();
        }
        tipState_ = std::make_unique<TipState>();
        tipManager_ = std::move(manager);
    }
    return *tipManager_;
}

TipState& UI_BookDoc::GetTipState() {
    (void)GetTipManager();
    return *tipState_;
}

void UI_BookDoc::NoteAction(int32_t action) {
    GetTipManager().NoteAction(action);
}

int32_t UI_BookDoc::CheckTips() {
    return GetTipManager().CheckTips(GetTipState());
}
