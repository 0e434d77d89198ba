#include "te/TextBrowser.h"

#include "Text/Text.h"
#include "Utility/UT_Messages.h"
#include "te/TextBrowserClient.h"

namespace {

// Marks the browser busy while it takes another frame, so that the main view does not ask it
// to update meanwhile.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { busy_ = false; }

private:
    bool& busy_;
};

} // namespace

TextBrowser::TextBrowser(std::unique_ptr<TextFrameStepper> stepper, TextBrowserClient* client)
    : stepper_(std::move(stepper)), client_(client), pane_(*this), itemList_(*this, client) {
    ShowFrame();
}

TextBrowser::~TextBrowser() {
    pane_.RemoveAllListeners();
}

void TextBrowser::ConnectParts() {
    itemList_.LoadFrameText();
    pane_.AddListener(&itemList_);
}

void TextBrowser::SetSource(std::unique_ptr<TextFrameStepper> stepper, PersistentObject* frame,
                            bool show) {
    const BusyScope busy(busy_);
    stepper_ = std::move(stepper);
    if (!show && frame != nullptr) {
        stepper_->SeekTo(frame);
    }
    pane_.NotifyListeners(0);
    ShowFrame();
}

bool TextBrowser::SelectFrame(PersistentObject* frame) {
    const BusyScope busy(busy_);
    // The edits belong to the frame being edited: the walk stays on it while the user answers.
    PersistentObject* current = stepper_->CurrentFrame();
    const bool known = stepper_->SeekTo(frame);
    stepper_->SeekTo(current);
    if (!known) {
        return false;
    }
    if (!QuerySaveChanges()) {
        ShowFrame();
        return false;
    }
    stepper_->SeekTo(frame);
    pane_.NotifyListeners(0);
    return true;
}

bool TextBrowser::QuerySaveChanges() {
    if (!itemList_.IsModified()) {
        return true;
    }
    switch (AskYesNoCancel(kSaveQuestion)) {
    case UT_MessageAnswer::Yes:
        ApplyEdits();
        return true;
    case UT_MessageAnswer::No:
        itemList_.SetModified(false);
        return true;
    default:
        return false;
    }
}

void TextBrowser::ApplyEdits() {
    std::unique_ptr<Text> text = itemList_.EditedText();
    if (!text) {
        return;
    }
    PersistentObject* frame = stepper_->CurrentFrame();
    if (client_ != nullptr && frame != nullptr) {
        // The frame's own answer is not the browser's to act on: the client has recorded it.
        (void)client_->ApplyStyledText(frame, std::move(text));
        // The frame may lie on a page other than the current one (the second page of a
        // spread): the book is searched for it then, and when no page of the book holds it
        // (a master page's frame) every view takes its page again.
        if (!client_->UpdateItemOnPage(frame, client_->GetCurrentPage()) &&
            !client_->UpdateItemInBook(frame)) {
            client_->PagesChanged();
        }
        client_->SetModified();
    }
    itemList_.SetModified(false);
}

int32_t TextBrowser::EditNext() {
    if (!QuerySaveChanges() || !stepper_->Advance()) {
        return 0;
    }
    ShowFrame();
    pane_.NotifyListeners(0);
    return 1;
}

void TextBrowser::ShowFrame() {
    PersistentObject* frame = stepper_->CurrentFrame();
    if (client_ == nullptr || frame == nullptr) {
        return;
    }
    const int32_t page = stepper_->PageIndex();
    if (client_->IsPageShown(page)) {
        client_->SelectItemOnPage(frame, page, true);
    } else {
        client_->SelectItemOnPage(frame, page, false);
        client_->GoToPage(page);
    }
}

bool TextBrowser::GetInstructions(std::string& out) {
    if (std::optional<std::string> text = FormatResourceString(kInstructions)) {
        out = std::move(*text);
    }
    return true;
}

bool TextBrowser::OnOK() {
    ApplyEdits();
    return true;
}

bool TextBrowser::OnApply() {
    ApplyEdits();
    return true;
}

bool TextBrowser::GetTitle(std::string& out) {
    out = "Text";
    return true;
}

int32_t TextBrowser::OnActivated() {
    if (!busy_) {
        ShowFrame();
    }
    return 0;
}
