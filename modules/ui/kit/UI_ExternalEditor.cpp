#include "ui/kit/UI_ExternalEditor.h"

#include "ui/kit/UI_ExternalEditorDialog.h"
#include "ui/kit/UI_ExternalEditorFolder.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_Messages.h"
#include "oa/AutomationDriver.h"
#include "oa/WordBasicDriver.h"
#include "te/TextBrowserClient.h"
#include "tr/ImportRtfText.h"
#include "tr/TR_RtfExporter.h"

#include <QApplication>
#include <QDBusConnection>

#include <fstream>

namespace {

// "RTF Reader Error: %s", as an RTF file taken into a frame reports it.
constexpr uint32_t kRtfReaderError = 10201;

// The wait cursor while the word processor saves and the text is read back.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A call of the word processor that failed though it was there: the user is told what it
// said, and the exchange goes on as far as it can without it.
void ShowAutomationFailure(const AutomationError& error) {
    if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
        services->ShowMessageBox(UT_MessageKind::Error, error.what());
    }
}

struct ProgramEditor {
    WordBasicDriver driver{QDBusConnection::sessionBus()};
    UI_ExternalEditorFolder folder;
    UI_ExternalEditor editor{driver, folder};
};

std::unique_ptr<ProgramEditor>& ProgramEditorSlot() {
    static std::unique_ptr<ProgramEditor> program;
    return program;
}

} // namespace

UI_ExternalEditor::UI_ExternalEditor(WordBasicDriver& driver, UI_ExternalEditorFolder& folder)
    : driver_(driver), folder_(folder) {}

UI_ExternalEditor::~UI_ExternalEditor() {
    // No click of the dialog's own is under way here: it goes at once.
    dialog_.reset();
}

UI_ExternalEditor& UI_ExternalEditor::Program() {
    std::unique_ptr<ProgramEditor>& program = ProgramEditorSlot();
    if (program == nullptr) {
        program = std::make_unique<ProgramEditor>();
    }
    return program->editor;
}

void UI_ExternalEditor::ReleaseProgram() {
    std::unique_ptr<ProgramEditor>& program = ProgramEditorSlot();
    if (program != nullptr) {
        program->editor.EndEdit();
        (void)program->driver.Disconnect();
        program.reset();
    }
}

void UI_ExternalEditor::Init(int32_t page, TextBrowserClient* receiver, PersistentObject* frame) {
    page_ = page;
    receiver_ = receiver;
    frame_ = frame;
    auto* item = dynamic_cast<FrameItem*>(frame);
    flow_ = item != nullptr ? item->GetArticleFlow() : nullptr;
}

bool UI_ExternalEditor::StartEdit() {
    if (flow_ == nullptr || receiver_ == nullptr) {
        return false;
    }
    bool started = WriteExchangeFile();
    if (started) {
        (void)ShowStatusMessage(kOpenedStatus);
        started = driver_.IsAlive() || driver_.Connect();
    }
    if (started) {
        // The window to give the activation back to at the end: the program's own, taken
        // before the dialog and the word processor come up over it.
        savedWindow_ = QApplication::activeWindow();
        ShowEditDialog();
        started = OpenInEditor();
    }
    (void)ShowStatusMessage(kReadyStatus);
    if (!started || !editing_) {
        DestroyEditDialog();
    }
    return started;
}

bool UI_ExternalEditor::WriteExchangeFile() {
    // A file of its own for every edit, in the run's private folder.
    const std::optional<std::string> file = folder_.NewFile(".rtf");
    exchangeFile_ = file.value_or(std::string());
    savedFile_ = exchangeFile_;
    bool written = false;
    if (file) {
        // A story without text is written as one space in the story's styles, so that the
        // document still carries the book's styles into the word processor.
        std::unique_ptr<Text> blank;
        Text* text = flow_->GetText();
        if (text == nullptr) {
            blank = std::make_unique<Text>(u" ");
            auto* runs = static_cast<StyleAttributeList*>(
                blank->GetAttributeList(StyleAttributeList::kKindId));
            runs->SetTable(flow_->GetStyleTable().Get());
            text = blank.get();
        }
        std::ofstream out(*file, std::ios::out | std::ios::binary | std::ios::trunc);
        written = out.is_open() && TR_RtfWriter().Write(*text, out).IsOk();
        out.close();
        written = written && !out.fail();
    }
    if (!written) {
        (void)ShowInfoMessage(kWriteFailedMessage, exchangeFile_);
    }
    return written;
}

bool UI_ExternalEditor::OpenInEditor() {
    const QString path = QString::fromStdString(exchangeFile_);
    try {
        driver_.Invoke80(path);
        driver_.Invoke33057(WordBasicDriver::kApplicationTitle);
        editing_ = true;
        if (const QString name = driver_.FindWindowByName(path); !name.isEmpty()) {
            driver_.Invoke32866(name);
        }
    } catch (const AutomationError& error) {
        ShowAutomationFailure(error);
        // Opened but not shown: the edit still runs, and Cancel closes it.
        return editing_;
    }
    return true;
}

void UI_ExternalEditor::UpdateFromEditor() {
    if (flow_ == nullptr || receiver_ == nullptr || !editing_) {
        return;
    }
    const WaitCursor wait;
    (void)ShowStatusMessage(kReadingBackStatus);
    SaveInEditor();
    ReadBack();
    (void)ShowStatusMessage(kReadyStatus);
}

void UI_ExternalEditor::AcceptEdit() {
    if (!editing_) {
        return;
    }
    const WaitCursor wait;
    (void)ShowStatusMessage(kReadingBackStatus);
    SaveInEditor();
    EndEdit();
    ReadBack();
    (void)ShowStatusMessage(kReadyStatus);
}

void UI_ExternalEditor::CancelEdit() {
    EndEdit();
}

void UI_ExternalEditor::EndEdit() {
    if (!editing_) {
        return;
    }
    CloseInEditor();
    DestroyEditDialog();
    if (savedWindow_ != nullptr) {
        savedWindow_->activateWindow();
    }
    savedWindow_ = nullptr;
    editing_ = false;
}

void UI_ExternalEditor::SaveInEditor() {
    // A word processor the user closed saves nothing; the file reads as last saved.
    if (!editing_ || !driver_.IsAlive()) {
        return;
    }
    const QString path = QString::fromStdString(exchangeFile_);
    try {
        if (const QString name = driver_.FindWindowByName(path); !name.isEmpty()) {
            driver_.Invoke32866(name);
            driver_.Invoke84(path, WordBasicDriver::kRtfFormat);
            savedFile_ = exchangeFile_;
        }
    } catch (const AutomationError& error) {
        ShowAutomationFailure(error);
    }
}

void UI_ExternalEditor::CloseInEditor() {
    if (!editing_ || !driver_.IsAlive()) {
        return;
    }
    try {
        if (const QString name = driver_.FindWindowByName(QString::fromStdString(exchangeFile_));
            !name.isEmpty()) {
            driver_.Invoke32866(name);
            driver_.Invoke32928(1);
        }
    } catch (const AutomationError& error) {
        ShowAutomationFailure(error);
    }
}

void UI_ExternalEditor::ReadBack() {
    if (flow_ == nullptr || receiver_ == nullptr || exchangeFile_.empty()) {
        return;
    }
    std::ifstream in(exchangeFile_, std::ios::binary);
    if (!in.is_open()) {
        return;
    }
    std::unique_ptr<Text> text;
    std::string message;
    if (!ImportRtfText(in, text, message).IsOk() || text == nullptr) {
        UT_Beep(UT_BeepKind::Warning);
        // Message boxes carry no caption of their own: the reader's error is named in the text.
        (void)ShowErrorMessage(kRtfReaderError, message);
        return;
    }
    if (!receiver_->ApplyStyledText(frame_, std::move(text)).IsOk()) {
        return;
    }
    (void)receiver_->UpdateItemOnPage(frame_, page_);
    receiver_->SetModified();
}

void UI_ExternalEditor::ShowEditDialog() {
    QWidget* owner = owner_ != nullptr ? owner_.data() : QApplication::activeWindow();
    dialog_ = std::make_unique<UI_ExternalEditDialog>(owner, *this);
    dialog_->show();
}

void UI_ExternalEditor::DestroyEditDialog() {
    if (dialog_ == nullptr) {
        return;
    }
    dialog_->hide();
    // The dialog's own OK or Cancel may be what ends the edit: it goes once its click is done.
    dialog_.release()->deleteLater();
}
