/*
 * Moves text between the stepper's current frame and the editor: a frame change or an import fills
 * the editor, and EditedText reads it back for the browser. Loading, importing and restyling each
 * bring the article flow up to date first and end by notifying the listeners. Whether there is
 * something to save rests on two flags, the editor's own and `imported_`, which have to be cleared
 * together.
 */
#include "te/TextItemList.h"

#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_StringList.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "te/TextBrowser.h"
#include "te/TextBrowserClient.h"
#include "te/TextFileImport.h"

namespace {

// The RTF reader's error, with its text.
constexpr uint32_t kRtfReaderError = 10201;
// What the user style sheet is titled when it edits a paragraph style of the text.
constexpr const char* kModifyStyleTitle = "Paragraph Style";

// The text must carry an attribute list of this kind: the result is cast and dereferenced without
// a test.
StyleAttributeList& RunsOf(Text& text) {
    return *static_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId));
}

std::vector<std::string> NamesOf(const StyleTable& table, std::string_view category) {
    UT_StringList names;
    table.CollectNames(names, category);
    return {names.begin(), names.end()};
}

} // namespace

TextItemList::TextItemList(TextBrowser& browser, TextBrowserClient* client)
    : browser_(browser), client_(client), editor_(kEditorTag) {}

TextItemList::~TextItemList() = default;

bool TextItemList::GetNoun(std::string& out) {
    out = "Text";
    return true;
}

void TextItemList::OnNotify(UT_Notifier* notifier, int32_t event) {
    // Pane events other than 0 end here; the base class hears only other notifiers.
    if (notifier == &browser_.Pane()) {
        if (event == 0) {
            LoadFrameText();
        }
        return;
    }
    BrowserItemList::OnNotify(notifier, event);
}

void TextItemList::LoadFrameText() {
    TextFrameStepper& stepper = browser_.Stepper();
    // The frame is tested as well, so an empty book is given no text and the editor is handed
    // null.
    if (stepper.CurrentText() == nullptr && stepper.CurrentFrame() != nullptr) {
        stepper.GiveText(std::make_unique<Text>());
    }
    stepper.UpdateFlow();
    if (editor_.HasSelection()) {
        editor_.Clear();
    }
    editor_.SetText(stepper.CurrentText());
    imported_ = false;
    NotifyListeners(0);
}

std::unique_ptr<Text> TextItemList::EditedText() {
    return editor_.GetText();
}

void TextItemList::SetModified(bool modified) {
    editor_.SetModified(modified);
    // Setting the mark leaves `imported_` as it was; clearing must reset both, or IsModified would
    // stay true after an import.
    if (!modified) {
        imported_ = false;
    }
}

bool TextItemList::GetStyleNames(std::vector<std::string>& paragraph,
                                 std::vector<std::string>& modifier) {
    TextFrameStepper& stepper = browser_.Stepper();
    stepper.UpdateFlow();
    Text* text = stepper.CurrentText();
    const StyleTable* table = text != nullptr ? RunsOf(*text).GetTable() : nullptr;
    // On false both lists are left as the caller passed them.
    if (table == nullptr) {
        return false;
    }
    paragraph = NamesOf(*table, kParagraphCategory);
    modifier = NamesOf(*table, kModifierCategory);
    return true;
}

bool TextItemList::CanModifyStyle() {
    return client_ != nullptr && client_->CanModifyStyle();
}

bool TextItemList::ModifyStyle(const std::string& name) {
    // Apply Now in the sheet shows its change here at once, as OK does.
    if (!CanModifyStyle() ||
        !client_->ApplyStyleFromBrowser(kModifyStyleTitle, name, [this] { ShowChangedStyles(); })) {
        return false;
    }
    ShowChangedStyles();
    return true;
}

void TextItemList::ShowChangedStyles() {
    // Read before the restyling and put back only after the listeners were told, so neither step
    // leaves a false edit mark. `imported_` is not touched, so an import still counts as a change.
    const bool wasModified = editor_.IsModified();
    TextFrameStepper& stepper = browser_.Stepper();
    stepper.UpdateFlow();
    if (Text* text = stepper.CurrentText()) {
        // The table is set before Restyle, so the styles are looked up in the frame's present
        // table.
        RunsOf(*text).SetTable(stepper.FrameStyleTable());
        editor_.Restyle(text);
    }
    NotifyListeners(0);
    // Showing the text in its changed styles is no edit of the user's.
    if (!wasModified) {
        editor_.SetModified(false);
    }
}

bool TextItemList::ImportFile(WU_FileChooser& chooser) {
    const std::optional<std::string> path = chooser.ChooseForOpen("txt");
    return path && !path->empty() && ImportPath(*path);
}

bool TextItemList::ImportPath(const std::string& path) {
    std::string error;
    std::unique_ptr<Text> text = ImportTextFile(path, error);
    if (!text) {
        // A file of no known kind, or one that cannot be opened, leaves `error` empty and fails
        // without a message. Either way the editor keeps its text.
        if (!error.empty()) {
            UT_Beep(UT_BeepKind::Warning);
            (void)ShowErrorMessage(kRtfReaderError, error);
        }
        return false;
    }
    TextFrameStepper& stepper = browser_.Stepper();
    stepper.UpdateFlow();
    RunsOf(*text).SetTable(stepper.FrameStyleTable());
    // The new text is freed on return, so the editor may not hold on to this pointer.
    editor_.SetText(text.get());
    imported_ = true;
    NotifyListeners(0);
    return true;
}
