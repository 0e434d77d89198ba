/*
 * Lists the named styles of one of three tables and lets the user create, delete, rename and
 * restyle them. The radio buttons set tableIndex_, CurrentTable fetches that table from the
 * inspector's context, and Refill lists the styles that suit the selected item. Refill, a
 * selection step and Update run in that order after a table switch or a change to the set of
 * styles, because each relies on the one before. lastNames_ remembers a name for each table, so
 * that switching back finds the same entry. List signals are blocked while code fills or selects,
 * which leaves SelectionChanged to the user's own choices.
 */
#include "ui/styles/UI_StyleTableControl.h"

#include "ui/document/UI_DefaultStyles.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleInspectorControl.h"
#include "ui/styles/UI_StyleNames.h"

#include "Style/Style.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Messages.h"
#include "widgets/QtConversions.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

UI_StyleTableControl::UI_StyleTableControl(UI_StyleInspector& inspector, QWidget* parent)
    : QWidget(parent), inspector_(inspector) {
    setObjectName(QString::number(kTemplate));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    radios_ = new QButtonGroup(this);
    const struct {
        uint32_t id;
        const char* text;
    } radios[] = {{kItemRadio, "&Item"}, {kFlowRadio, "&Flow"}, {kBookRadio, "&Book"}};
    // The loop index becomes the button's id in the group, then tableIndex_, and CurrentTable
    // casts it to the context's Table. The order of the radios must therefore match that
    // enumeration.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(radios[i].text), this);
        radio->setObjectName(QString::number(radios[i].id));
        radios_->addButton(radio, i);
        grid->addWidget(radio, i, 0);
    }
    radios_->button(0)->setChecked(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kList));
    list_->setMinimumHeight(90);
    grid->addWidget(list_, 0, 1, 4, 1);
    const struct {
        uint32_t id;
        const char* text;
        std::function<void()> action;
    } buttons[] = {{kNew, "&New...", [this] { New(); }},
                   {kDelete, "&Delete", [this] { Delete(); }},
                   {kRename, "&Rename...", [this] { Rename(); }}};
    int row = 0;
    for (const auto& b : buttons) {
        grid->addWidget(UI_AddStyleButton(*this, b.id, b.text, b.action), row++, 2);
    }
    grid->setColumnStretch(1, 1);
    // idClicked is sent for clicks only, so the setChecked in SetTableIndex does not call back
    // into it.
    connect(radios_, &QButtonGroup::idClicked, this, [this](int id) { SetTableIndex(id); });
    // The selection, not the current row: a click makes the row current before it selects it,
    // and the buttons asked then would find nothing selected.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_) {
            SelectionChanged();
        }
    });
}

QWidget* UI_StyleTableControl::Control(uint32_t id) const {
    return findChild<QWidget*>(QString::number(id));
}

void UI_StyleTableControl::Attach() {
    UI_StyleInspectorContext& context = inspector_.Context();
    // Without a document the list and the buttons are left as they are.
    if (!context.HasDocument()) {
        return;
    }
    Refill();
    Reselect();
    Update();
}

StyleTable* UI_StyleTableControl::CurrentTable() const {
    return inspector_.Context().GetTable(static_cast<UI_StyleInspectorContext::Table>(tableIndex_));
}

UI_StyleTableControl::Kind UI_StyleTableControl::SelectionKind() const {
    std::unique_ptr<UI_PageItemBox> box = inspector_.Context().SelectedBox();
    // No box counts as no aspects. Bit 0x02 decides for text whatever else is set: 0x03 is text,
    // 0x01 is image and 0 is no kind.
    const uint32_t flags = box != nullptr ? box->StyleAspects(0, false) : 0;
    if (flags == 0) {
        return kNoKind;
    }
    return (flags & 0x02) != 0 ? kTextKind : kImageKind;
}

void UI_StyleTableControl::SetTableIndex(int index) {
    if (index < 0 || index > 2) {
        return;
    }
    tableIndex_ = index;
    // Keeps the radios in step when the index comes from code and not from a click.
    radios_->button(index)->setChecked(true);
    Refill();
    Reselect();
    Update();
}

// A row can be current without being selected; that counts as no selection and gives an empty
// name.
std::string UI_StyleTableControl::SelectedName() const {
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
}

bool UI_StyleTableControl::HasSelection() const {
    return list_->currentRow() >= 0 && list_->currentItem()->isSelected();
}

// The pointer refers to the table's own style, so callers copy the name before they remove
// anything. A non-null result also means CurrentTable is not null.
Style* UI_StyleTableControl::GetCurrentStyle() const {
    StyleTable* table = CurrentTable();
    if (table == nullptr || !HasSelection()) {
        return nullptr;
    }
    return table->FindOwnStyle(SelectedName());
}

void UI_StyleTableControl::Refill() {
    // Clearing the list drops the selection. If SelectionChanged heard of it, it would replace the
    // remembered name with an empty one before Reselect could use it.
    const QSignalBlocker quiet(list_);
    filling_ = true;
    list_->clear();
    if (const StyleTable* table = CurrentTable()) {
        const bool text = SelectionKind() == kTextKind;
        const std::string itemStyle = UI_ItemStyleName();
        for (StyleTableIterator it(*table); Style* style = it.Current(); (void)it.Next()) {
            const std::string& name = style->GetName();
            // For text the second test hides "Image" and keeps the rest; otherwise it hides
            // everything but "Image". "Normal" gives false == true for text and is listed, but
            // false == false for an image and is skipped.
            if (name == itemStyle || (name == kImageStyleName) == text) {
                continue;
            }
            list_->addItem(wq::ToQString(name));
        }
    }
    filling_ = false;
}

void UI_StyleTableControl::SelectIndex(int index) {
    const int count = list_->count();
    if (index < 0 || count == 0) {
        return;
    }
    const QSignalBlocker quiet(list_);
    // An index past the end picks the last entry: with index 3 and three entries left, row 2 is
    // selected.
    list_->setCurrentRow(std::min(index, count - 1));
    lastNames_[static_cast<size_t>(tableIndex_)] = SelectedName();
}

bool UI_StyleTableControl::SelectName(const std::string& name) {
    std::vector<std::string> entries;
    for (int i = 0; i < list_->count(); ++i) {
        entries.push_back(list_->item(i)->text().toStdString());
    }
    const int index = FindStyleEntry(entries, name);
    // No match leaves both the selection and the remembered name untouched.
    if (index < 0) {
        return false;
    }
    const QSignalBlocker quiet(list_);
    list_->setCurrentRow(index);
    // Remembers the name asked for, which may be only the beginning of the entry that was picked.
    lastNames_[static_cast<size_t>(tableIndex_)] = name;
    return true;
}

void UI_StyleTableControl::Reselect() {
    // Falling back to the first entry also replaces the remembered name, but an empty list keeps
    // it for a later refill.
    if (!SelectName(lastNames_[static_cast<size_t>(tableIndex_)])) {
        SelectIndex(0);
    }
}

void UI_StyleTableControl::Update() {
    // Enabling comes first, so this panel's buttons already match the selection when the inspector
    // is called.
    UpdateEnabling();
    inspector_.UpdateButtons();
    inspector_.ReloadIfAutomatic();
}

void UI_StyleTableControl::UpdateEnabling() {
    const Kind kind = SelectionKind();
    const bool enabled = kind != kNoKind;
    for (QAbstractButton* radio : radios_->buttons()) {
        radio->setEnabled(enabled);
    }
    list_->setEnabled(enabled);
    // Returns early, because the tests below could enable the buttons again.
    if (!enabled) {
        for (uint32_t id : {kNew, kDelete, kRename}) {
            Control(id)->setEnabled(false);
        }
        return;
    }
    // A table holds one image style under a fixed name. For an image, New is therefore off once
    // that style exists, and the style itself cannot be renamed.
    const StyleTable* table = CurrentTable();
    const bool image = kind == kImageKind;
    Control(kNew)->setEnabled(table != nullptr &&
                              !(image && table->FindOwnStyle(kImageStyleName) != nullptr));
    const bool selected = HasSelection();
    Control(kDelete)->setEnabled(selected);
    Control(kRename)->setEnabled(selected && !(image && SelectedName() == kImageStyleName));
}

void UI_StyleTableControl::SelectionChanged() {
    // Stored first, so that a later Refill and Reselect come back to this entry.
    lastNames_[static_cast<size_t>(tableIndex_)] = SelectedName();
    UpdateEnabling();
    inspector_.UpdateButtons();
    inspector_.ReloadIfAutomatic();
}

void UI_StyleTableControl::New() {
    const Kind kind = SelectionKind();
    StyleTable* table = CurrentTable();
    // An image style takes the fixed name without asking; only text styles prompt for one.
    std::string name(kImageStyleName);
    if (kind == kTextKind) {
        const std::string proposal =
            table != nullptr ? MakeNewStyleName(*table, kLastNameNumber) : std::string();
        std::optional<std::string> answer = inspector_.Context().AskText(
            style_names::kNewCaption, style_names::kNamePrompt, proposal);
        if (!answer) {
            return;
        }
        name = *answer;
    }
    // UI_StyleNameIsFree has already told the user why a name is refused.
    if (table == nullptr || !UI_StyleNameIsFree(*table, name)) {
        return;
    }
    auto style = std::make_unique<Style>(name, table, "");
    ResetStyleMainColour(*style);
    // All set-up happens before the insert, which moves the style away and leaves the local
    // pointer empty.
    if (kind == kTextKind) {
        SetNewParagraphStyleDefaults(*style);
        style->AddCategory(kParagraphCategory);
    } else {
        style->AddCategory(kModifierCategory);
    }
    (void)table->Styles().Insert(std::move(style));
    table->Invalidate();
    Refill();
    (void)SelectName(name);
    Update();
    // Loads the pages from the new style directly, without relying on the automatic reload in
    // Update.
    inspector_.Reload();
}

void UI_StyleTableControl::Delete() {
    StyleTable* table = CurrentTable();
    const Style* style = GetCurrentStyle();
    if (style == nullptr) {
        return;
    }
    // A copy, since the name is still needed for Remove, which takes the style out of the table.
    const std::string name = style->GetName();
    if (AskYesNo(style_names::kDeleteQuestion, name) != UT_MessageAnswer::Yes) {
        return;
    }
    // Read before Refill clears the list. Deleting row 1 of A, B, C then selects C, which has
    // moved up to row 1.
    const int index = list_->currentRow();
    (void)table->Styles().Remove(name);
    table->Invalidate();
    Refill();
    SelectIndex(index);
    Update();
}

void UI_StyleTableControl::Rename() {
    StyleTable* table = CurrentTable();
    const Style* style = GetCurrentStyle();
    if (style == nullptr) {
        return;
    }
    const std::string from = style->GetName();
    // The proposal is a free name for the table, not the style's present one.
    std::optional<std::string> answer =
        inspector_.Context().AskText(style_names::kRenameCaption, style_names::kNamePrompt,
                                     MakeNewStyleName(*table, kLastNameNumber));
    if (!answer) {
        return;
    }
    // Answering with the present name also ends here, as nothing was renamed and the list is still
    // right.
    if (!UI_RenameStyleTold(*table, from, *answer)) {
        return;
    }
    Refill();
    (void)SelectName(*answer);
    Update();
}

void UI_StyleTableControl::ApplyStyle(const Style& style) {
    const Style* current = GetCurrentStyle();
    StyleTable* table = CurrentTable();
    if (current == nullptr) {
        return;
    }
    const std::string name = current->GetName();
    // The given style supplies the attributes and the table's style keeps its name, so the copy is
    // renamed where the two differ.
    auto copy = std::make_unique<Style>(style);
    if (copy->GetName() != name) {
        copy->SetName(name);
    }
    UI_StyleInspectorContext& context = inspector_.Context();
    // Pages applied that changed nothing leave nothing to undo.
    if (!current->IsEqual(*copy)) {
        // Recorded while the table still holds the old style; after the replacement below there
        // would be no earlier state to keep.
        context.RecordStyleUndo(FormatResourceString(style_names::kChangeStyleUndo).value_or(""),
                                *table);
    }
    (void)table->Styles().Remove(name);
    (void)table->Styles().Insert(std::move(copy));
    table->Invalidate();
    // The table has been changed by now; only the redrawing and the modified mark need a document.
    if (!context.HasDocument()) {
        return;
    }
    // A change in the book table is carried to the whole page, while one in the other two tables
    // redraws just the selected item's box.
    if (tableIndex_ == UI_StyleInspectorContext::kBookTable) {
        if (SelectionKind() == kTextKind) {
            context.ApplyStyleTableToPage();
        } else {
            context.RefreshCurrentPage();
        }
    } else if (std::unique_ptr<UI_PageItemBox> box = context.SelectedBox()) {
        box->UpdateViews();
        box->Refresh();
    }
    context.SetModified();
}

// Enter and Esc stop at this panel; other keys go on to QWidget's usual handling.
void UI_StyleTableControl::keyPressEvent(QKeyEvent* event) {
    if (!UI_TakePanelKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}
