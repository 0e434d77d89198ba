/*
 * Lists the named styles of a borrowed style table and changes that table directly, with no
 * working copy to cancel. The commands take their target by name from the list's selection, change
 * the table, then go through Modified, Fill and a new selection, since refilling drops the old
 * one. Editing is handed to a runner shared by all windows, and its result comes back through
 * ReplaceStyle, which records an undo first. The undo command at the end keeps a copy of the table
 * and puts its styles back by name.
 */
#include "ui/styles/UI_StyleTableWnd.h"

#include "ui/document/UI_DefaultStyles.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_StyleInspectorContext.h"
#include "ui/styles/UI_StyleInspectorControl.h"
#include "ui/styles/UI_StyleNames.h"

#include "Book/Items/PageItem.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "widgets/QtConversions.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A static inside the function exists from the first call on, so a runner can be installed while
// other translation units are still initializing.
UI_StyleTableWnd::EditRunner& EditRunnerSlot() {
    static UI_StyleTableWnd::EditRunner runner;
    return runner;
}

} // namespace

void UI_StyleTableWnd::SetEditRunner(EditRunner runner) {
    EditRunnerSlot() = std::move(runner);
}

UI_StyleTableWnd::UI_StyleTableWnd(StyleTable& table, UI_PageItemBox* box,
                                   UI_StyleInspectorContext& context, QWidget* parent)
    : QDialog(parent), table_(table), box_(box), context_(context) {
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("Styles"));
    auto* grid = new QGridLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kList));
    list_->setMinimumSize(220, 200);
    grid->addWidget(list_, 0, 0, 6, 1);
    const struct {
        uint32_t id;
        const char* text;
        std::function<void()> action;
    } buttons[] = {{kNew, "&New...", [this] { New(); }},
                   {kRename, "&Rename...", [this] { Rename(); }},
                   {kEdit, "&Edit...", [this] { Edit(); }},
                   {kDelete, "&Delete", [this] { Delete(); }}};
    int row = 0;
    for (const auto& b : buttons) {
        grid->addWidget(UI_AddStyleButton(*this, b.id, b.text, b.action), row++, 1);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QString::number(2));
    grid->addWidget(close, 5, 1, Qt::AlignBottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Edit(); });
}

UI_StyleTableWnd::~UI_StyleTableWnd() = default;

QWidget* UI_StyleTableWnd::Control(uint32_t id) const {
    return findChild<QWidget*>(QString::number(id));
}

void UI_StyleTableWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored.
    // Those and later shows must not refill the list, which would lose the selection.
    if (event->spontaneous() || opened_) {
        return;
    }
    opened_ = true;
    UI_PlaceStyleWindow(*this, positionSettings_, kPositionKey);
    Fill();
    // An empty list does not mean an empty table: Fill leaves out the item's own style and the
    // image style. The second Fill shows the styles just added.
    if (list_->count() == 0 && AddMissingDefaultStyles()) {
        Modified();
        Fill();
    }
    SelectName("");
    // Called directly because an empty list changes no selection, so the signal that otherwise
    // sets the buttons would not come.
    UpdateButtons();
}

void UI_StyleTableWnd::done(int result) {
    // A window that was never shown was never placed, so it has no position worth remembering.
    if (opened_) {
        UI_RememberStyleWindow(*this, positionSettings_, kPositionKey);
    }
    QDialog::done(result);
}

bool UI_StyleTableWnd::AddMissingDefaultStyles() {
    // A default style of a name the item already finds (in the book's table) would take that
    // style's place for this item: its text would change look though no one changed a style.
    const PageItem* item = box_ != nullptr ? box_->Item().GetObject() : nullptr;
    bool added = false;
    // Without a box all four are made. If the item already finds Normal but none of the headings,
    // only the three headings are added; if it finds all four, the result is false and the list
    // stays empty.
    for (const std::string_view name : {"Normal", "Heading 1", "Heading 2", "Heading 3"}) {
        if (item != nullptr && item->FindStyle(name) != nullptr) {
            continue;
        }
        auto style = std::make_unique<Style>(name, &table_, "");
        (void)UI_SetDefaultTextStyle(*style, name);
        (void)table_.Styles().Insert(std::move(style));
        added = true;
    }
    table_.Invalidate();
    return added;
}

void UI_StyleTableWnd::Fill() {
    list_->clear();
    const std::string itemStyle = UI_ItemStyleName();
    for (StyleTableIterator it(table_); const Style* style = it.Current(); (void)it.Next()) {
        const std::string& name = style->GetName();
        if (name != itemStyle && name != kImageStyleName) {
            list_->addItem(wq::ToQString(name));
        }
    }
}

void UI_StyleTableWnd::SelectName(const std::string& name) {
    std::vector<std::string> entries;
    for (int i = 0; i < list_->count(); ++i) {
        entries.push_back(list_->item(i)->text().toStdString());
    }
    const int index = name.empty() ? (entries.empty() ? -1 : 0) : FindStyleEntry(entries, name);
    list_->setCurrentRow(index);
}

std::string UI_StyleTableWnd::SelectedName() const {
    const QListWidgetItem* item = list_->currentItem();
    // Qt can keep an item current after it has been deselected, so both are checked; an empty
    // string stands for no selection.
    return item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
}

void UI_StyleTableWnd::UpdateButtons() {
    const bool selected = !SelectedName().empty();
    for (uint32_t id : {kRename, kEdit, kDelete}) {
        Control(id)->setEnabled(selected);
    }
}

void UI_StyleTableWnd::Modified() {
    table_.Invalidate();
    context_.SetModified();
}

const Style* UI_StyleTableWnd::FindStyle(const std::string& name) {
    return table_.FindOwnStyle(name);
}

void UI_StyleTableWnd::New() {
    std::optional<std::string> name = context_.AskText(
        style_names::kNewCaption, style_names::kNamePrompt, MakeNewStyleName(table_));
    if (!name) {
        return;
    }
    if (!UI_StyleNameIsFree(table_, *name)) {
        return;
    }
    auto style = std::make_unique<Style>(*name, &table_, "");
    SetNormalStyleDefaults(*style);
    (void)table_.Styles().Insert(std::move(style));
    Modified();
    Fill();
    SelectName(*name);
    UpdateButtons();
}

void UI_StyleTableWnd::Rename() {
    const std::string from = SelectedName();
    if (from.empty()) {
        return;
    }
    std::optional<std::string> name = context_.AskText(
        style_names::kRenameCaption, style_names::kNamePrompt, MakeNewStyleName(table_));
    if (!name) {
        return;
    }
    // A refused rename returns before Modified, so the book is not marked changed and the
    // selection stays.
    if (!UI_RenameStyleTold(table_, from, *name)) {
        return;
    }
    Modified();
    Fill();
    SelectName(*name);
    UpdateButtons();
}

void UI_StyleTableWnd::Edit() {
    const std::string name = SelectedName();
    if (name.empty() || !EditRunnerSlot()) {
        return;
    }
    EditRunnerSlot()(*this, name);
}

void UI_StyleTableWnd::Delete() {
    const std::string name = SelectedName();
    if (name.empty() || AskYesNo(style_names::kDeleteQuestion, name) != UT_MessageAnswer::Yes) {
        return;
    }
    // The row is read before Fill clears the list. Deleting row 1 of four selects min(1, 2) = 1,
    // the entry that followed; deleting the last, row 3, selects min(3, 2) = 2, the new last one.
    const int index = list_->currentRow();
    (void)table_.Styles().Remove(name);
    Modified();
    Fill();
    if (list_->count() > 0) {
        list_->setCurrentRow(std::min(index, list_->count() - 1));
    }
    UpdateButtons();
}

void UI_StyleTableWnd::ReplaceStyle(const std::string& name, const Style& style) {
    const Style* current = table_.FindOwnStyle(name);
    if (current == nullptr || current->IsEqual(style)) {
        return;
    }
    // Only the copy is renamed, never the caller's style. Inserted under another name, it would
    // leave the table without a style called `name`.
    auto copy = std::make_unique<Style>(style);
    if (copy->GetName() != name) {
        copy->SetName(name);
    }
    // Recorded while the table still holds the old style, which is what undoing has to bring back.
    // A missing resource text gives an undo with an empty name.
    context_.RecordStyleUndo(FormatResourceString(style_names::kChangeStyleUndo).value_or(""),
                             table_);
    (void)table_.Styles().Remove(name);
    (void)table_.Styles().Insert(std::move(copy));
    table_.Invalidate();
    // Without a document only the table changes; without a box nothing is refreshed, but the
    // document is still marked modified.
    if (context_.HasDocument()) {
        if (box_ != nullptr) {
            box_->Refresh();
        }
        context_.SetModified();
    }
}

// Copies the table as it is at construction, so the command has to be made before the change. The
// live table is held by reference and must still exist when Undo runs.
UI_StyleTableUndoCommand::UI_StyleTableUndoCommand(std::string_view name, StyleTable& table,
                                                   std::function<void()> refresh, uint16_t groupId)
    : UT_UndoCommand(name, groupId), table_(table), saved_(std::make_unique<StyleTable>(table)),
      refresh_(std::move(refresh)) {}

UI_StyleTableUndoCommand::~UI_StyleTableUndoCommand() = default;

void UI_StyleTableUndoCommand::Undo() {
    // The present styles become the redo; the stacks own it.
    new UI_StyleTableUndoCommand(GetName(), table_, refresh_, GetGroupId());
    if (table_.IsEqual(*saved_)) {
        return;
    }
    // Only the saved copy is walked, so changing the live table does not disturb the iterator.
    // With A and B saved, and a changed A and a C present, the table ends with the saved A and B,
    // and C.
    for (StyleTableIterator it(*saved_); const Style* style = it.Current(); (void)it.Next()) {
        (void)table_.Styles().Remove(style->GetName());
        (void)table_.Styles().Insert(std::make_unique<Style>(*style));
    }
    table_.Invalidate();
    if (refresh_) {
        refresh_();
    }
}
