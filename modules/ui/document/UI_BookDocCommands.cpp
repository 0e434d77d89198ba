#include "ui/document/UI_BookDoc.h"

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_PageItemBox.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "Book/Tables/FunctionDefinitionReader.h"
#include "FileStorage/FileName.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {
constexpr uint32_t kDeleteItemQuestion = 10100;
constexpr uint32_t kDeletePageQuestion = 10123;
constexpr uint32_t kTwoPagesText = 10117;
constexpr uint32_t kOnePageText = 10118;
constexpr int32_t kLoadDefinitionsCommand = 33102;
constexpr uint32_t kDefinitionsNotReadMessage = 15460;
constexpr uint32_t kDefinitionsRefusedMessage = 15461;
constexpr uint32_t kDefinitionsLoadedStatus = 15462;
constexpr uint32_t kMoreDefinitionFaults = 15463;

std::optional<std::string> LoadString(uint32_t id) {
    UT_ApplicationServices* services = UT_GetApplicationServices();
    return services != nullptr ? services->LoadString(id) : std::nullopt;
}

UI_CommandState Enabled(bool enabled) {
    return {enabled, std::nullopt, std::nullopt};
}

UI_CommandState Checked(bool checked) {
    return {true, checked, std::nullopt};
}
} // namespace

// One row per command: what it does and what its menu entry shows.
struct UI_BookDoc::CommandEntry {
    int32_t id;
    std::function<void(UI_BookDoc&)> run;
    std::function<UI_CommandState(const UI_BookDoc&)> state;
};

// A display flag the command turns over, checked by the flag; the views are told with hint 16.
UI_BookDoc::CommandEntry UI_BookDoc::FlagCommand(int32_t id, bool UI_BookDoc::*flag) {
    return {id,
            [flag](UI_BookDoc& d) {
                d.*flag = !(d.*flag);
                d.UpdateAllViews(nullptr, ui_hint::kDisplayFlags);
            },
            [flag](const UI_BookDoc& d) { return Checked(d.*flag); }};
}

const std::vector<UI_BookDoc::CommandEntry>& UI_BookDoc::Commands() {
    using D = UI_BookDoc;
    static const std::vector<CommandEntry> commands = [] {
        std::vector<CommandEntry> table = {
            {101, [](D& d) { d.SetCurrentPage(d.currentPage_ + 1); },
             [](const D& d) { return Enabled(d.currentPage_ < d.pageCount_); }},
            {102, [](D& d) { d.SetCurrentPage(d.currentPage_ - 1); },
             [](const D& d) { return Enabled(d.currentPage_ > 1); }},
            {103, [](D& d) { d.SetCurrentPage(1); },
             [](const D& d) { return Enabled(d.pageCount_ > 0); }},
            {104, [](D& d) { d.SetCurrentPage(d.pageCount_); },
             [](const D& d) { return Enabled(d.pageCount_ > 1); }},
            {105, [](D& d) { d.SetViewMode(1); }, [](const D& d) { return d.ViewModeState(1); }},
            {106, [](D& d) { d.SetViewMode(3); }, [](const D& d) { return d.ViewModeState(3); }},
            {32784, [](D& d) { d.SetViewMode(0); }, [](const D& d) { return d.ViewModeState(0); }},
            {32783, [](D& d) { d.SetViewMode(6); },
             [](const D& d) {
                 UI_CommandState state = d.ViewModeState(6);
                 state.enabled =
                     state.enabled && (d.modes_.authoring || d.SelectedItemMayBeEdited());
                 return state;
             }},
            {107, [](D& d) { d.DeleteSelectedItem(); },
             [](const D& d) { return Enabled(d.SelectedItemMayBeEdited()); }},
            {32802, [](D& d) { d.ApplyCurrentPageCommand(); },
             [](const D& d) {
                 const Page* page = d.GetPage(d.currentPage_);
                 return Enabled(d.pageCount_ >= 1 && page != nullptr && page->GetFrameCount() > 1);
             }},
            {32803,
             [](D& d) {
                 // A book without pages takes the section at its end: a placement at page 0
                 // would publish the section's pages back to front.
                 const PagePlacement here =
                     d.currentPage_ > 0
                         ? PagePlacement{d.currentPage_, PagePlacement::AtPageNumber}
                         : PagePlacement{PagePlacement::kNoPage, PagePlacement::AtEnd};
                 const std::vector<std::string> names = d.InsertableSectionNames();
                 const std::vector<std::string> shown = ShownSectionNames(names);
                 if (const std::optional<std::string> name = d.frame_->ChooseSectionName(shown)) {
                     const auto at = std::find(shown.begin(), shown.end(), *name);
                     if (d.InsertBundleAt(at != shown.end() ? names[at - shown.begin()] : *name,
                                          here)) {
                         // Recorded page numbers lie behind the new pages now.
                         ClearUndoHistory();
                     }
                 }
             },
             [](const D&) { return Enabled(true); }},
            FlagCommand(32804, &D::renderOption_),
            {32808,
             [](D& d) {
                 d.outline_ = !d.outline_;
                 d.detail_ = d.detail_ && d.outline_;
                 d.UpdateAllViews(nullptr, ui_hint::kViewMode);
             },
             [](const D& d) { return Checked(d.outline_); }},
            {32813,
             [](D& d) {
                 d.detail_ = !d.detail_;
                 d.outline_ = d.outline_ || d.detail_;
                 d.UpdateAllViews(nullptr, ui_hint::kDisplayFlags);
             },
             [](const D& d) { return Checked(d.detail_); }},
            FlagCommand(32837, &D::printableArea_),
            {32843,
             [](D& d) {
                 d.twoPageDisplay_ = !d.twoPageDisplay_;
                 d.frame_->UpdateSpreadLayout();
             },
             [](const D& d) {
                 return UI_CommandState{
                     true, std::nullopt,
                     LoadString(d.twoPageDisplay_ ? kOnePageText : kTwoPagesText)};
             }},
            {32831, [](D& d) { d.DeleteCurrentPage(); },
             [](const D& d) { return Enabled(d.pageCount_ > 0); }},
            {32919, [](D& d) { d.frame_->OpenStyleInspector(); },
             [](const D& d) { return Enabled(d.SelectedBoxStyleAspects(0, false) != 0); }},
            {33007,
             [](D& d) {
                 if (!d.modes_.authoring && d.GetSelectedItem() != nullptr) {
                     d.frame_->OpenImageStyle(*d.GetSelectedItem());
                 }
             },
             // An image frame's own style, or a text frame's style table: whatever box has a
             // style sheet of its own kind to show.
             [](const D& d) {
                 return Enabled(d.SelectedBoxStyleAspects(0, true) != 0 &&
                                d.SelectedItemMayBeEdited());
             }},
            // The style sheet of the selected item; a group has none.
            {33101,
             [](D& d) {
                 if (d.GetSelectedItem() != nullptr) {
                     d.frame_->EditItemProperties(*d.GetSelectedItem());
                 }
             },
             [](const D& d) {
                 return Enabled(d.GetSelectedItem() != nullptr && !d.GetSelectedItem()->IsGroup() &&
                                d.SelectedItemMayBeEdited());
             }},
            // Authors fill the book's function definitions from a definition file.
            {kLoadDefinitionsCommand, [](D& d) { d.LoadFunctionDefinitions(); },
             [](const D& d) { return Enabled(d.modes_.authoring); }},
            {32794, [](D& d) { d.OnDeleteSection(); },
             [](const D& d) { return Enabled(d.workspace_->GetPageCount() > 0); }},
            // Save writes the changed book into its file (asking where when it has none).
            {57603, [](D& d) { (void)d.DoFileSave(); },
             [](const D& d) { return Enabled(d.modified_); }},
            // Save As asks where, and the book lives in the file chosen from then on.
            {57604, [](D& d) { (void)d.DoSave(std::nullopt, true); },
             [](const D&) { return Enabled(true); }},
        };
        // The page modes, each with its radio mark.
        const int32_t pageModeIds[] = {32800, 32870, 32805, 32806, 32871, 32798, 32799};
        for (int32_t mode = 0; mode < 7; ++mode) {
            table.push_back({pageModeIds[mode], [mode](D& d) { d.SetPageMode(mode); },
                             [mode](const D& d) { return Checked(d.pageMode_ == mode); }});
        }
        return table;
    }();
    return commands;
}

const UI_BookDoc::CommandEntry* UI_BookDoc::FindCommand(int32_t id) {
    const std::vector<CommandEntry>& table = Commands();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [id](const CommandEntry& entry) { return entry.id == id; });
    return found != table.end() ? &*found : nullptr;
}

bool UI_BookDoc::OnCommand(int32_t id) {
    const CommandEntry* entry = FindCommand(id);
    if (entry == nullptr) {
        return false;
    }
    entry->run(*this);
    return true;
}

std::optional<UI_CommandState> UI_BookDoc::QueryCommand(int32_t id) const {
    const CommandEntry* entry = FindCommand(id);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return entry->state(*this);
}

// Checked when the view mode is the command's; enabled with a page, while nothing renders and
// no text is edited in place.
UI_CommandState UI_BookDoc::ViewModeState(int32_t mode) const {
    return {pageCount_ >= 1 && !frame_->IsBusy() && !frame_->IsEditingTextInPlace(),
            viewMode_ == mode, std::nullopt};
}

// The page is only counted changed when the book let it go: a master page shown in the other
// page modes is no page of the book.
void UI_BookDoc::DeleteCurrentPage() {
    if (AskYesNo(kDeletePageQuestion) != UT_MessageAnswer::Yes) {
        return;
    }
    Page* page = GetPage(currentPage_);
    SelectItem(nullptr);
    if (page != nullptr && workspace_->DeletePage(*page).IsOk()) {
        SetModifiedFlag();
        // A deleted page has no undo, and the history may name the page, its stories or the
        // numbers of the pages after it.
        ClearUndoHistory();
    }
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kPageList);
}

// A definition file that cannot be read leaves the definitions as they were. A file that is
// read replaces them, and the pages are drawn again with what it defines; what it refused is
// shown, the first few lines and a count of the rest.
void UI_BookDoc::LoadFunctionDefinitions() {
    static const std::vector<std::string> filters = {"Function Definitions (*.def)",
                                                     "All Files (*)"};
    const std::optional<std::string> path =
        UT_ChooseFile(UT_FileChoice::Open, "def", std::span<const std::string>(filters));
    if (!path) {
        return;
    }
    const DefinitionLoadReport report = workspace_->LoadDefinitions(FileName(*path));
    if (!report.read) {
        (void)ShowErrorMessage(kDefinitionsNotReadMessage, *path);
        return;
    }
    SetModifiedFlag();
    UpdateAllViews(nullptr, ui_hint::kPageContent);
    (void)ShowStatusMessage(kDefinitionsLoadedStatus, std::to_string(report.added), *path);
    if (report.messages.empty()) {
        return;
    }
    constexpr size_t kListed = 8;
    std::string text = FormatResourceString(kDefinitionsRefusedMessage, *path).value_or("");
    for (size_t i = 0; i < report.messages.size() && i < kListed; ++i) {
        text += "\n" + report.messages[i];
    }
    if (report.messages.size() > kListed) {
        text += "\n" + FormatResourceString(kMoreDefinitionFaults,
                                            std::to_string(report.messages.size() - kListed))
                           .value_or("");
    }
    if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
        (void)services->ShowMessageBox(UT_MessageKind::Error, text);
    }
}

// A box made for the moment: the selected item's own answer, whatever view shows it.
uint32_t UI_BookDoc::SelectedBoxStyleAspects(int32_t aspect, bool forSheet) const {
    PageItemInterface* item = GetSelectedItem();
    const std::unique_ptr<UI_PageItemBox> box =
        item != nullptr ? boxMaker_->MakeBox(*item) : nullptr;
    return box != nullptr ? box->StyleAspects(aspect, forSheet) : 0;
}

void UI_BookDoc::DeleteSelectedItem() {
    if (GetSelectedItem() != nullptr && AskYesNo(kDeleteItemQuestion) == UT_MessageAnswer::Yes) {
        if (DeleteItem(*GetSelectedItem())) {
            // The deletion has no undo; an older command would work on a page that lost an item.
            ClearUndoHistory();
        }
    }
}
