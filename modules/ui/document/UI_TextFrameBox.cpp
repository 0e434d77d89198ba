/*
 * Connects a text frame on a page with its story: it titles the frame, runs its double-click
 * commands, and brings text in and out by clipboard, drag, file and an external word processor.
 * Incoming text from drops and files ends in SetContent, which records undo, replaces the story's
 * text and tells the views. The editor, the browser and the default style filler are reached
 * through process-wide settings shared by all text frame boxes. Undo has to be recorded before the
 * story changes, because the command is given the text as it stands.
 */
#include "ui/document/UI_TextFrameBox.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxCommandHost.h"
#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_DefaultStyles.h"
#include "ui/document/UI_TextUndoCommand.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_ExternalEditor.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "BookInterface/BookFactories.h"
#include "Style/DefaultStyle.h"
#include "Style/IntPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_TextHelpers.h"
#include "Utility/UT_UndoCommand.h"
#include "tp/TipState.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

constexpr UI_FrameBoxKind kTextFrame{UI_BoxPenKind::TextFrame,
                                     202,
                                     192,
                                     UI_StyleSheetKind::TextFrame,
                                     10098,
                                     0x00E,
                                     0x02F,
                                     0x780,
                                     0x780,
                                     6,
                                     8,
                                     10,
                                     12};

// Numbered strings: the title of a frame without a story, the undo names' "Text" and "Move ",
// the status texts around a change, and the messages of an import and of the word processor.
constexpr uint32_t kNoStoryTitle = 5066;
constexpr uint32_t kTextKind = 8009;
constexpr uint32_t kMoveTextVerb = 8006;
constexpr uint32_t kLayingOut = 10021;
constexpr uint32_t kReady = 10018;
constexpr uint32_t kNotImported = 10049;
constexpr uint32_t kWrongTextKind = 10052;
constexpr uint32_t kEditorFailed = 15082;

constexpr size_t kTitleCharacters = 20;
// Text directions closer than this (relative) turn the text the same way.
constexpr double kDirectionTolerance = 1e-5;

// ApplyDefaultStyles adds one style to the item for each of these names and passes the name on to
// the filler.
constexpr std::string_view kDefaultStyleNames[] = {"Heading 1", "Heading 2", "Heading 3", "Normal"};

// Without a host: no browsers, the program's one external editor.
class NoTextFrameHost final : public UI_TextFrameHost {
public:
    bool ShowTextBrowser() override { return false; }
    bool ShowsBrowserWindow() override { return false; }
    TextBrowserClient* BrowserClient() override { return nullptr; }
    UI_ExternalEditor& ExternalEditor() override { return UI_ExternalEditor::Program(); }
};

// Returns a reference to the pointer so that the setter can assign through it. The host is
// borrowed, so it must outlive its use here or be replaced by null first.
UI_TextFrameHost*& InstalledHost() {
    static UI_TextFrameHost* host = nullptr;
    return host;
}

UI_TextFrameHost& Host() {
    static NoTextFrameHost none;
    return InstalledHost() != nullptr ? *InstalledHost() : none;
}

// The program's default sets unless a test installs another filler.
void FillDefaultStyle(Style& style, std::string_view name) {
    (void)UI_SetDefaultTextStyle(style, name);
}

// Never empty: it starts with the program's filler, and SetDefaultStyleFiller puts that back when
// given an empty one.
UI_TextFrameBox::DefaultStyleFiller& StyleFiller() {
    static UI_TextFrameBox::DefaultStyleFiller filler = FillDefaultStyle;
    return filler;
}

// External editing's process-wide switches: available, and whether no start was tried yet.
bool externalAvailable = true;
// Cleared after the first start, whatever its outcome, so a later failure reports an error but
// leaves external editing available.
bool firstExternalAttempt = true;

// The numbered string; empty when it cannot be loaded.
std::string StringText(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

// The undo name of a change of text: the caller's verb and "Text".
std::string UndoName(const std::string& prefix) {
    return prefix + StringText(kTextKind);
}

// Looks at the last four characters, whatever their case, so "A.TXT" counts. Shorter paths are
// turned away first, since stepping back four characters would leave the string.
bool IsPlainTextFile(std::string_view path) {
    constexpr std::string_view kPlain = ".txt";
    return path.size() >= kPlain.size() &&
           std::equal(kPlain.begin(), kPlain.end(), path.end() - kPlain.size(), [](char a, char b) {
               // The cast is needed because tolower is undefined for negative values, which a
               // plain char can hold for characters outside ASCII.
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// A style that does not set the direction takes the default style's, and 0 if that has none
// either. A missing value and an explicit default therefore compare as equal in TurnsDifferently.
double DirectionOf(const Style& style) {
    double direction = 0.0;
    if (!style.GetReal(style_attr::FrameReal, direction)) {
        (void)GetDefaultStyle().GetReal(style_attr::FrameReal, direction);
    }
    return direction;
}

IntPair ShapeOf(const Style& style) {
    IntPair shape;
    if (!style.GetIntPair(style_attr::FrameShape, shape)) {
        (void)GetDefaultStyle().GetIntPair(style_attr::FrameShape, shape);
    }
    return shape;
}

// Whether text in frames of the two styles runs another way: another direction, or another
// shape pair.
bool TurnsDifferently(const Style& style, const Style& other) {
    if (!WithinTolerance(DirectionOf(style), DirectionOf(other), kDirectionTolerance)) {
        return true;
    }
    return !(ShapeOf(style) == ShapeOf(other));
}

} // namespace

// Null brings back the fallback host, which shows no browser.
void UI_SetTextFrameHost(UI_TextFrameHost* host) {
    InstalledHost() = host;
}

UI_TextFrameBox::UI_TextFrameBox(TextFrameItemInterface& item, UI_ViewDocument& document)
    : UI_FrameBox(item, document, kTextFrame) {}

// A virtual base is constructed by the most derived class, so the drop acceptor is named here;
// left out, it would be default-constructed instead of copied.
UI_TextFrameBox::UI_TextFrameBox(const UI_TextFrameBox& other)
    : UI_DropAcceptor(other), UI_FrameBox(other), UI_TextDropAcceptor(other) {}

std::unique_ptr<UI_TextFrameBox> UI_TextFrameBox::MakeNew(UI_ViewDocument& document) {
    std::unique_ptr<PageItemInterface> item = CreateTextFrameItem();
    auto* text = dynamic_cast<TextFrameItemInterface*>(item.get());
    if (text == nullptr) {
        return nullptr;
    }
    // The box is built on a reference to the item and takes over ownership right after. Moving the
    // pointer does not move the item, so the reference stays good.
    auto box = std::make_unique<UI_TextFrameBox>(*text, document);
    box->AdoptItem(std::move(item));
    // In authoring mode the new frame gets no styles of its own here.
    if (!document.IsAuthoring()) {
        box->ApplyDefaultStyles();
    }
    return box;
}

std::unique_ptr<UI_PageItemBox> UI_TextFrameBox::Clone() const {
    return std::make_unique<UI_TextFrameBox>(*this);
}

// Null when the item behind the box is not a text frame item, so callers have to check.
TextFrameItemInterface* UI_TextFrameBox::TextItem() const {
    return dynamic_cast<TextFrameItemInterface*>(&Item());
}

// Without a story the title is a fixed text, followed by the remembered flow name if there is one.
// With a story it is the story's name and, when the frame's text range is valid, the opening words
// in quotes.
void UI_TextFrameBox::GetTitle(std::string& title) const {
    const ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        title = StringText(kNoStoryTitle);
        if (!RememberedFlowName().empty()) {
            title += " - " + RememberedFlowName();
        }
        return;
    }
    title = content->NameRef();
    TextFrameItemInterface* item = TextItem();
    if (item == nullptr) {
        return;
    }
    const TextRange& range = item->GetTextRange();
    const TextPosition& start = range.Start();
    if (!start.IsValid() || !range.End().IsValid() || start.GetText() == nullptr) {
        return;
    }
    // The end position belongs to the range, hence the 1 added below: a distance of 4 gives 5
    // characters, and a distance of 300 is cut to 20. An end before the start leaves just the
    // name.
    const int32_t distance = range.End().Distance(start);
    if (distance < 0) {
        return;
    }
    const auto count = static_cast<uint32_t>(
        std::min<size_t>(static_cast<size_t>(distance) + 1, kTitleCharacters));
    // One element more than is copied, so a zero always follows the text. The excerpt uses the
    // number actually copied, which can be smaller than asked for.
    std::vector<char16_t> chars(count + 1, u'\0');
    const uint32_t copied =
        start.GetText()->CopyChars(chars.data(), count, static_cast<uint32_t>(start.Offset()));
    title += " : \"" + TextExcerpt(std::u16string_view(chars.data(), copied)) + "\"";
}

// Without a style table there is nothing to compare with, so a new layout is assumed. An item
// without a style of its own is compared as if it had the default style.
bool UI_TextFrameBox::NeedsRelayout(const Style& style) const {
    StyleTable* table = ItemStyleTable();
    if (table == nullptr) {
        return true;
    }
    const Style* current = table->FindOwnStyle(Item().GetName());
    return TurnsDifferently(style, current != nullptr ? *current : GetDefaultStyle());
}

void UI_TextFrameBox::ApplyStyleSheet(const std::function<void(Style&)>& storePages) {
    StyleTable* table = ItemStyleTable();
    const Style* old = table != nullptr ? table->FindOwnStyle(Item().GetName()) : nullptr;
    // A copy, not the pointer: the base call below may change or replace the style in the table,
    // and the old values are still needed afterwards. For the same reason the style is looked up
    // again after that call.
    const Style before = old != nullptr ? Style(*old) : Style();
    UI_FrameBox::ApplyStyleSheet(storePages);
    const Style* now = table != nullptr ? table->FindOwnStyle(Item().GetName()) : nullptr;
    // A new direction of the text lays it out anew.
    if (now != nullptr && TurnsDifferently(*now, before)) {
        Refresh();
    }
}

// Double click ---------------------------------------------------------------------------------

int32_t UI_TextFrameBox::RunCommand(int32_t code, UI_BoxCommandHost& view) {
    // An edit still running is finished first, with its text taken over, because CommandEnabled
    // refuses every command while one is open.
    if (IsEditing()) {
        EndEdit();
    }
    if (!CommandEnabled(code)) {
        return 0;
    }
    if (code == 0) {
        return Host().ShowTextBrowser() ? 1 : 0;
    }
    // Only 0 and -2 get past CommandEnabled, so this is -2, the external edit.
    return StartExternalEdit(view) ? 1 : 0;
}

bool UI_TextFrameBox::CommandEnabled(int32_t code) const {
    if (IsEditing()) {
        return false;
    }
    if (code == 0) {
        return true;
    }
    // The external edit is not offered while a browser window is showing, nor once a failed first
    // start has switched it off.
    return code == -2 && externalAvailable && !Host().ShowsBrowserWindow();
}

// Offers a text for the same two codes RunCommand knows, whether or not they are enabled at the
// moment; for another code the string is left untouched.
bool UI_TextFrameBox::CommandMenuText(int32_t code, std::string& text) const {
    if (code != 0 && code != -2) {
        return false;
    }
    text = StringText(code == 0 ? kBrowseMenuText : kEditMenuText);
    return true;
}

// Needs a story in the frame. The page passed to the editor is the book's current page plus the
// view's number: current page 6 in view 1 gives 7. Without a book the current page counts as 0.
bool UI_TextFrameBox::StartExternalEdit(UI_BoxCommandHost& view) {
    if (!externalAvailable || Content() == nullptr) {
        return false;
    }
    UI_BookDoc* book = Document().GetBookDoc();
    const int32_t page = (book != nullptr ? book->GetCurrentPage() : 0) + view.GetViewNumber();
    UI_ExternalEditor& editor = Host().ExternalEditor();
    editor.Init(page, Host().BrowserClient(), Item().GetFrameItem());
    const bool started = editor.StartEdit();
    if (!started) {
        (void)ShowErrorMessage(kEditorFailed);
        // A word processor that could not be had at the first try will not come later.
        if (firstExternalAttempt) {
            externalAvailable = false;
        }
    }
    firstExternalAttempt = false;
    return started;
}

bool UI_TextFrameBox::ExternalEditingAvailable() {
    return externalAvailable;
}

void UI_TextFrameBox::ResetExternalEditingForTesting() {
    externalAvailable = true;
    firstExternalAttempt = true;
}

// The editor belongs to the host and not to a box, so this is true for every text frame box while
// any one edit is open.
bool UI_TextFrameBox::IsEditing() const {
    return Host().ExternalEditor().IsEditing();
}

// The editor's text is fetched before the edit is closed. EndExternalEdit closes without fetching
// and is used where the text in the editor must not replace the story's.
void UI_TextFrameBox::EndEdit() {
    UI_ExternalEditor& editor = Host().ExternalEditor();
    if (editor.IsEditing()) {
        editor.UpdateFromEditor();
        editor.EndEdit();
    }
}

void UI_TextFrameBox::EndExternalEdit() {
    UI_ExternalEditor& editor = Host().ExternalEditor();
    if (editor.IsEditing()) {
        editor.EndEdit();
    }
}

// Content --------------------------------------------------------------------------------------

void UI_TextFrameBox::RecordUndo(ArticleFlowEntryInterface& content, const std::string& name) {
    // Callers run this before they touch the story. Without a book, or in authoring mode, the
    // change goes ahead with no undo step.
    UI_BookDoc* book = Document().GetBookDoc();
    if (book == nullptr || Document().IsAuthoring()) {
        return;
    }
    new UI_TextUndoCommand(*book, Item(), content, content.GetText(), name);
}

// Returns whether the story took the text; without a story it returns false before anything is
// recorded. The modified flag and the view updates follow even when the story refuses the text.
bool UI_TextFrameBox::SetContent(std::unique_ptr<Text> text, const std::string& undoPrefix) {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        return false;
    }
    (void)ShowStatusMessage(kLayingOut);
    bool done = false;
    {
        // The inner block ends the wait cursor before the status line says ready and the views
        // update.
        WaitCursor wait;
        RecordUndo(*content, UndoName(undoPrefix));
        done = content->SetText(std::move(text)).IsOk();
    }
    (void)ShowStatusMessage(kReady);
    Document().SetModifiedFlag();
    Document().UpdateAllViews(UI_HintBoxRelaidOut, this);
    // A longer or shorter text can change the number of pages, so the views are told of that
    // separately, and only when it has happened.
    if (Document().PageCountChanged()) {
        Document().UpdateAllViews(UI_HintPageCount, nullptr);
    }
    // Closes a running edit without taking its text, which would otherwise overwrite the text just
    // set.
    EndExternalEdit();
    return done;
}

// Records no undo step; ClearContentUndoable is the variant that does, and it checks for the story
// first because the undo command needs one.
bool UI_TextFrameBox::ClearContent() {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        return false;
    }
    (void)content->DetachText();
    Document().SetModifiedFlag();
    Refresh();
    return true;
}

bool UI_TextFrameBox::ClearContentUndoable(const std::string& undoPrefix) {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        return false;
    }
    RecordUndo(*content, UndoName(undoPrefix));
    return ClearContent();
}

// The clipboard gets a copy, so later changes to the story do not alter what is pasted.
void UI_TextFrameBox::CopyContent() {
    const ArticleFlowEntryInterface* content = Content();
    if (content == nullptr || content->GetText() == nullptr) {
        return;
    }
    UI_DataSource::SetClipboard(
        std::make_unique<UI_DataSource>(new Text(*content->GetText()), true));
}

// The undo group spans the whole drag, so a drop elsewhere in the program and the removal here are
// undone together. Nothing between its start and its end may return early, or the group would stay
// open.
void UI_TextFrameBox::StartDrag() {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr || !content->HasContent() || content->GetText() == nullptr) {
        return;
    }
    // The drag carries a copy: whatever the drop does, the story's own text stays valid until
    // the drag is over.
    BeginUndoGroup();
    Qt::DropAction effect = Qt::IgnoreAction;
    {
        // Names the dragged story for as long as the drag runs; Accept compares against that name
        // to refuse a drop onto the same story.
        DragSourceScope source(content->NameRef());
        effect = UI_DataSource::StartDrag(
            std::make_unique<UI_DataSource>(new Text(*content->GetText()), true),
            QApplication::activeWindow());
    }
    // Only a move takes the text away from here; a copy or an abandoned drag leaves the story as
    // it was.
    if (effect == Qt::MoveAction) {
        std::string verb = StringText(kMoveTextVerb);
        RecordUndo(*content, UndoName(verb));
        (void)content->DetachText();
        Document().SetModifiedFlag();
        Refresh();
    }
    EndUndoGroup();
}

// Does nothing for an item without a style table, as there would be no place to put the styles.
void UI_TextFrameBox::ApplyDefaultStyles() {
    if (ItemStyleTable() == nullptr) {
        return;
    }
    for (std::string_view name : kDefaultStyleNames) {
        auto style = std::make_unique<Style>(name, nullptr, "");
        if (StyleFiller()) {
            StyleFiller()(*style, name);
        }
        (void)Item().AddStyle(std::move(style));
    }
}

void UI_TextFrameBox::SetDefaultStyleFiller(DefaultStyleFiller filler) {
    StyleFiller() = filler ? std::move(filler) : DefaultStyleFiller(FillDefaultStyle);
}

// Drops and files ------------------------------------------------------------------------------

bool UI_TextFrameBox::Accept(const QMimeData& data, Qt::DropAction effect,
                             const std::string& undoPrefix) {
    const ArticleFlowEntryInterface* content = Content();
    // A drop of a story onto itself is refused: on a move, StartDrag would afterwards detach the
    // text that had just been set, and the story would end up empty.
    if (content != nullptr && !DragSourceFlowName().empty() &&
        content->NameRef() == DragSourceFlowName()) {
        return false;
    }
    bool done = false;
    if (std::unique_ptr<Text> text = ImportTextFile(data, effect)) {
        done = SetContent(std::move(text), undoPrefix);
    }
    // Needed for the case in which no text could be read, since SetContent, which closes the edit
    // itself, was then not called.
    EndExternalEdit();
    return done;
}

bool UI_TextFrameBox::ImportWithDialog(const std::string& undoPrefix) {
    const std::optional<std::string> path = AskTextFileName();
    // A cancelled dialog gives no path, and that or an empty path counts as not imported, without
    // a message.
    return path && !path->empty() && ImportFile(*path, undoPrefix);
}

// Every failure ends in the status text at the bottom; the message box before it depends on the
// cause. A file of the wrong kind gets the list of accepted extensions, an unreadable one its
// path. When the story refuses the text, only the status text appears. A running external edit is
// closed first, even if the file is then rejected.
bool UI_TextFrameBox::ImportFile(const std::string& path, const std::string& undoPrefix) {
    EndExternalEdit();
    if (!IsTextFile(path)) {
        (void)ShowInfoMessage(kWrongTextKind, TextExtensionsText());
    } else if (std::unique_ptr<Text> text = TextFromFile(path)) {
        if (SetContent(std::move(text), undoPrefix)) {
            return true;
        }
    } else if (!IsPlainTextFile(path)) {
        // The plain-text reader reports a file it cannot open itself.
        (void)ShowInfoMessage(kNotImported, path);
    }
    (void)ShowStatusMessage(kNotImported, path);
    return false;
}

// The kind of box selects which setter of the tip state is called; the value is passed on
// unchanged.
void UI_TextFrameBox::SetTipState(TipState& state, int32_t value) const {
    state.SetTextFrameState(value);
}
