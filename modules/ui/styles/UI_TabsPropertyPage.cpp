/*
 * Edits a paragraph's tab stops on a working list, which the buttons change at once and which
 * reaches a style only through StoreToStyle. Refresh loads the list from the held style and drops
 * changes not stored. Lengths are thousandths of a millimetre in the list and millimetres in the
 * fields and controls, converted by 1000 at each crossing. The list box is no part of the data
 * exchange, so code that changes the stops has to call FillList as well.
 */
#include "ui/styles/UI_TabsPropertyPage.h"

#include "Style/StyleAttributeIds.h"
#include "widgets/QtConversions.h"
#include "widgets/UT_TextInputDialog.h"

#include <QListWidget>
#include <QPushButton>

#include <cstdio>

UI_TabsPropertyPage::UI_TabsPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(25500), ChangeTrigger::Shown) {}

std::string UI_TabsPropertyPage::StopLine(const TabStop& stop) {
    // The words of the default stops' radio buttons.
    std::string alignment = "?";
    // The values are radio button indexes, so the order of the buttons in BuildControls and these
    // cases must stay in step.
    switch (stop.GetValue()) {
    case 0:
        alignment = UT_LoadStringOrEmpty(25512);
        break;
    case 1:
        alignment = UT_LoadStringOrEmpty(25513);
        break;
    case 2:
        alignment = UT_LoadStringOrEmpty(25514);
        break;
    default:
        break;
    }
    // A position of 5000 gives " 5.00", padded to five characters so that the lines align in the
    // list's fixed-width font. snprintf cuts a long alignment word to fit the buffer.
    char line[64];
    std::snprintf(line, sizeof line, "%5.2f  (%s)", stop.GetPosition() / 1000.0, alignment.c_str());
    return line;
}

void UI_TabsPropertyPage::Refresh() {
    // Reset first, so that a style without tab stops, or no style at all, does not keep the stops
    // shown before.
    tabs_.Reset();
    // The style's own stops only: tab stops are not inherited from the defaults.
    if (held_ != nullptr)
        (void)held_->GetTabStops(style_attr::TabStops, tabs_);
    defaultInterval = tabs_.GetDefaultInterval() / 1000.0;
    defaultAlignment = tabs_.GetDefaultValue();
    newAlignment = 0;
    newPosition = 0;
    FillList();
    (void)UpdateData(false);
}

void UI_TabsPropertyPage::StoreToStyle(Style& style) {
    // Control values that cannot be taken over leave the style as it was.
    if (!UpdateData(true))
        return;
    tabs_.SetDefaultValue(defaultAlignment);
    tabs_.SetDefaultInterval(defaultInterval * 1000.0);
    // An empty working list is stored as no attribute at all.
    if (tabs_.IsEmpty())
        (void)style.RemoveAttribute(style_attr::TabStops);
    else
        style.SetTabStops(style_attr::TabStops, tabs_);
}

void UI_TabsPropertyPage::AddStop() {
    // Zero is what Refresh puts in the field, so it counts as no position given. An entry of 25.4
    // is added as 25400.
    if (!UpdateData(true) || newPosition == 0)
        return;
    (void)tabs_.Add(TabStop(newPosition * 1000.0, newAlignment));
    FillList();
    (void)UpdateData(false);
}

void UI_TabsPropertyPage::RemoveStop() {
    auto* list = static_cast<QListWidget*>(Control(kListId));
    // The row serves as the stop's index, as FillList adds one line per stop in list order; -1
    // means no row is current.
    const int index = list != nullptr ? list->currentRow() : -1;
    if (index < 0)
        return;
    (void)tabs_.RemoveStopAt(index);
    FillList();
    (void)UpdateData(false);
}

void UI_TabsPropertyPage::ClearStops() {
    tabs_.Clear();
    FillList();
    (void)UpdateData(false);
}

void UI_TabsPropertyPage::FillList() {
    auto* list = static_cast<QListWidget*>(Control(kListId));
    if (list == nullptr)
        return;
    list->clear();
    for (int32_t i = 0; i < tabs_.Count(); ++i)
        list->addItem(wq::ToQString(StopLine(tabs_.At(i))));
}

void UI_TabsPropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(25501), QRect(10, 8, 180, 18));
    auto* list = new QListWidget(this);
    list->setObjectName(QString::number(kListId));
    list->setGeometry(10, 28, 180, 232);
    list->setFont(QFont(QStringLiteral("Monospace")));

    AddBox(UT_LoadStringOrEmpty(25502), QRect(200, 4, 190, 150));
    AddLabel(UT_LoadStringOrEmpty(25503), QRect(210, 26, 100, 20));
    AddEdit(kPositionId, QRect(315, 24, 65, 22));
    // The group goes by its first button's id, the one DoDataExchange uses for the index.
    AddRadioGroup(kNewAlignmentId,
                  {{1245, UT_LoadStringOrEmpty(25504)},
                   {1246, UT_LoadStringOrEmpty(25505)},
                   {1247, UT_LoadStringOrEmpty(25506)}},
                  {QRect(210, 52, 80, 20), QRect(210, 74, 80, 20), QRect(210, 96, 80, 20)});
    const struct {
        uint32_t id;
        std::string text;
        QRect rect;
        void (UI_TabsPropertyPage::*command)();
    } buttons[] = {{kAddId, UT_LoadStringOrEmpty(25507), QRect(210, 122, 54, 23),
                    &UI_TabsPropertyPage::AddStop},
                   {kRemoveId, UT_LoadStringOrEmpty(25508), QRect(268, 122, 54, 23),
                    &UI_TabsPropertyPage::RemoveStop},
                   {kClearId, UT_LoadStringOrEmpty(25509), QRect(326, 122, 54, 23),
                    &UI_TabsPropertyPage::ClearStops}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(wq::ToQString(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(b.rect);
        connect(button, &QPushButton::clicked, this, b.command);
    }

    AddBox(UT_LoadStringOrEmpty(25510), QRect(200, 160, 190, 100));
    AddLabel(UT_LoadStringOrEmpty(25511), QRect(210, 182, 100, 20));
    AddEdit(kIntervalId, QRect(315, 180, 65, 22));
    AddRadioGroup(kDefaultAlignmentId,
                  {{1237, UT_LoadStringOrEmpty(25512)},
                   {1238, UT_LoadStringOrEmpty(25513)},
                   {1239, UT_LoadStringOrEmpty(25514)}},
                  {QRect(210, 208, 55, 20), QRect(265, 208, 66, 20), QRect(333, 208, 55, 20)});
}

void UI_TabsPropertyPage::OnInitDialog() {
    UI_PropertyPage::OnInitDialog();
    FillList();
}

// Serves both directions of UpdateData, so a field left out here would be neither shown nor read.
void UI_TabsPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.RadioIndex(kDefaultAlignmentId, defaultAlignment);
    exchange.RadioIndex(kNewAlignmentId, newAlignment);
    exchange.Real(kIntervalId, defaultInterval);
    exchange.Real(kPositionId, newPosition);
}
