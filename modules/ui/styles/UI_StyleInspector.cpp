/*
 * Keeps a window of style tabs in step with the selected item and writes the edited values back.
 * The box's mask decides which tabs are present, while the mode decides which style they load from
 * and apply to. Loading hands that style to the shown pages; applying stores pages into a working
 * copy that ApplyStyle then puts in place. While the window is hidden, following the selection
 * does nothing, and showEvent catches up.
 */
#include "ui/styles/UI_StyleInspector.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_FrameBorderPropertyPage.h"
#include "ui/styles/UI_ImagePositionPropertyPage.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_PropertyPage.h"
#include "ui/styles/UI_SheetSizingPage.h"
#include "ui/styles/UI_StyleInspectorControl.h"
#include "ui/styles/UI_StyleNames.h"
#include "ui/styles/UI_StyleTableControl.h"
#include "ui/styles/UI_TabsPropertyPage.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"

#include "Style/Style.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "widgets/QtConversions.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The pages as made, by index.
enum PageIndex : int {
    // These values index pages_, so their order must match the list of new pages in the
    // constructor.
    kInfoPage = 0,
    kFontPage,
    kColourPage,
    kFormatPage,
    kBorderPage,
    kTabsPage,
    kPositionPage,
    kFillPage,
    kStrokePage,
    kLinePage,
    kDirectionPage,
};

} // namespace

// Bits do not rise in tab order: mask 0x103 gives the stroke page (0x100), then info (0x001), then
// font (0x002).
const std::array<UI_StyleInspector::PageBit, 11>& UI_StyleInspector::DisplayOrder() {
    static const std::array<PageBit, 11> order{{{0x100, kStrokePage},
                                                {0x200, kLinePage},
                                                {0x080, kFillPage},
                                                {0x040, kPositionPage},
                                                {0x400, kDirectionPage},
                                                {0x001, kInfoPage},
                                                {0x002, kFontPage},
                                                {0x004, kColourPage},
                                                {0x008, kFormatPage},
                                                {0x010, kBorderPage},
                                                {0x020, kTabsPage}}};
    return order;
}

UI_StyleInspector::UI_StyleInspector(UI_StyleInspectorContext& context, QWidget* parent,
                                     uint32_t captionId)
    : QDialog(parent), context_(context), positionSettings_(&UT_ApplicationSettings()) {
    setModal(false);
    setWindowTitle(wq::ToQString(FormatResourceString(captionId).value_or("")));
    pages_ = {new UI_TextStyleInfoPropertyPage, new UI_FontPropertyPage,
              new UI_ColourPropertyPage,        new UI_TextFormatPropertyPage,
              new UI_FrameBorderPropertyPage,   new UI_TabsPropertyPage,
              new UI_ImagePositionPropertyPage, new UI_FillColourPropertyPage,
              new UI_StrokeColourPropertyPage,  new UI_LinePropertyPage,
              new UI_TextDirectionPropertyPage};
    // The pages not shown stay the inspector's children, hidden; the tab control takes the
    // shown ones.
    for (UI_PropertyPage* page : pages_) {
        page->setParent(this);
        page->hide();
    }
    auto* layout = new QVBoxLayout(this);
    // The window follows its contents' size, so it shrinks or grows when the table panel is hidden
    // or shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QString::number(kTabControlId));
    tabs_->setUsesScrollButtons(false);
    // As wide as the widest sheet, so that a change of pages does not change the window.
    const UI_SheetSizingPage sizing;
    tabs_->setFixedWidth(sizing.rect().width());
    layout->addWidget(tabs_);
    inspectorPanel_ = new UI_StyleInspectorControl(*this, this);
    layout->addWidget(inspectorPanel_);
    tablePanel_ = new UI_StyleTableControl(*this, this);
    tablePanel_->hide();
    layout->addWidget(tablePanel_);
    // Tab i must be shown_[i] at all times, because ShownPage turns tab indexes into pages through
    // this list. lastMask_ is still 0 here, so the first mask that is not zero replaces this
    // starting tab.
    shown_.push_back(pages_[kInfoPage]);
    (void)tabs_->addTab(pages_[kInfoPage], wq::ToQString(pages_[kInfoPage]->Caption()));
    // Connected after the first tab is added, so that adding it does not count as showing the
    // page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (UI_PropertyPage* page = ShownPage(index); page != nullptr && isVisible()) {
            page->OnSetActive();
        }
    });
}

UI_StyleInspector::~UI_StyleInspector() = default;

// Also takes the -1 that a tab widget without tabs reports, and answers null for it.
UI_PropertyPage* UI_StyleInspector::ShownPage(int index) const {
    return index >= 0 && index < ShownPageCount() ? shown_[static_cast<size_t>(index)] : nullptr;
}

UI_PropertyPage* UI_StyleInspector::ActivePage() const {
    return ShownPage(tabs_->currentIndex());
}

UI_PropertyPage* UI_StyleInspector::PageOfBit(uint32_t bit) const {
    for (const PageBit& entry : DisplayOrder()) {
        if (entry.bit == bit) {
            return pages_[static_cast<size_t>(entry.page)];
        }
    }
    return nullptr;
}

// The mode is set before show(), because showEvent reads it to decide on the table panel. The
// final Reload runs even when the automatic reload is off.
void UI_StyleInspector::Open() {
    SelectTableMode();
    if (!isVisible()) {
        show();
    }
    Reload();
}

void UI_StyleInspector::SelectTableMode() {
    mode_ = kTableMode;
    inspectorPanel_->SetSourceIndex(1);
    // While the window is hidden only the mode and the source button change; showEvent brings up
    // the panel.
    if (isVisible()) {
        ShowStyleTable(true);
    }
}

void UI_StyleInspector::ShowStyleTable(bool show) {
    mode_ = show ? kTableMode : kItemMode;
    inspectorPanel_->SetSourceIndex(show ? 1 : 0);
    // isVisibleTo ignores whether the window itself is shown, so a panel already in the wanted
    // state ends the call here without another refresh.
    if (tablePanel_->isVisibleTo(this) == show) {
        return;
    }
    tablePanel_->setVisible(show);
    ShowInspector();
}

void UI_StyleInspector::RebuildPages() {
    std::unique_ptr<UI_PageItemBox> box = context_.SelectedBox();
    if (box == nullptr) {
        return;
    }
    const uint32_t mask = box->StyleAspects(mode_, false);
    box.reset();
    // With no box, an empty mask or the same mask as before, the present tabs stay.
    if (mask == 0 || mask == lastMask_) {
        return;
    }
    lastMask_ = mask;
    UI_PropertyPage* active = ActivePage();
    std::vector<UI_PropertyPage*> wanted;
    for (const PageBit& entry : DisplayOrder()) {
        if ((mask & entry.bit) != 0) {
            wanted.push_back(pages_[static_cast<size_t>(entry.page)]);
        }
    }
    // Counts the leading tabs that can stay. From info, font to info, font, colour it is 2, so
    // only colour is added; from fill, info to info it is 0, so both are removed and info is added
    // again.
    size_t common = 0;
    while (common < wanted.size() && common < shown_.size() && wanted[common] == shown_[common]) {
        ++common;
    }
    // Moving the pages must not count as showing them.
    const QSignalBlocker quiet(tabs_);
    // Tabs go from the end, which keeps the remaining indexes equal to those in shown_. removeTab
    // does not delete the page, so it returns to the inspector as a hidden child.
    while (shown_.size() > common) {
        UI_PropertyPage* page = shown_.back();
        tabs_->removeTab(static_cast<int>(shown_.size()) - 1);
        page->hide();
        page->setParent(this);
        shown_.pop_back();
    }
    for (size_t i = common; i < wanted.size(); ++i) {
        shown_.push_back(wanted[i]);
        (void)tabs_->addTab(wanted[i], wq::ToQString(wanted[i]->Caption()));
    }
    // The page that was active stays active if it is still there; otherwise the fill page is
    // chosen, and failing that the first tab.
    auto at = std::find(shown_.begin(), shown_.end(), active);
    if (at == shown_.end()) {
        at = std::find(shown_.begin(), shown_.end(), pages_[kFillPage]);
    }
    const int index = at != shown_.end() ? static_cast<int>(at - shown_.begin()) : 0;
    tabs_->setCurrentIndex(index);
    // The tab widget's signals are still blocked here, so the page is told directly that it became
    // active.
    if (isVisible()) {
        ShownPage(index)->OnSetActive();
    }
}

void UI_StyleInspector::ShowInspector() {
    if (!isVisible()) {
        return;
    }
    // The order matters: the panel must be attached to the new selection before Reload asks it for
    // the current style, and the buttons judge the rebuilt set of pages.
    RebuildPages();
    if (mode_ == kTableMode) {
        tablePanel_->Attach();
    }
    UpdateButtons();
    if (inspectorPanel_->IsAutoReload()) {
        Reload();
    }
}

void UI_StyleInspector::Reload() {
    const Style* style = CurrentStyle();
    for (UI_PropertyPage* page : shown_) {
        page->LoadFromStyle(style);
    }
    // Recorded after a full load for ReloadIfAutomatic to compare with; in item mode this clears
    // it.
    loadedFrom_ = SelectedNamedStyle();
    UpdateButtons();
}

UI_StyleInspector::LoadedFrom UI_StyleInspector::SelectedNamedStyle() {
    if (mode_ != kTableMode) {
        return {};
    }
    const Style* style = tablePanel_->GetCurrentStyle();
    // The table is part of the identity because two tables can each hold a style of the same name.
    return style != nullptr ? LoadedFrom{tablePanel_->CurrentTable(), style->GetName()}
                            : LoadedFrom{};
}

void UI_StyleInspector::ReloadIfAutomatic() {
    const LoadedFrom selected = SelectedNamedStyle();
    // If the pages came from "A" and the panel now selects "B", they reload; with "A" still
    // selected, or nothing, edits not yet applied stay in the pages.
    if (inspectorPanel_->IsAutoReload() ||
        (selected.table != nullptr && !(selected == loadedFrom_))) {
        Reload();
    }
}

Style* UI_StyleInspector::CurrentStyle() {
    if (mode_ == kTableMode) {
        return tablePanel_->GetCurrentStyle();
    }
    std::unique_ptr<UI_PageItemBox> box = context_.SelectedBox();
    return box != nullptr ? box->GetItemStyle() : nullptr;
}

void UI_StyleInspector::ApplyStyle(const Style& style) {
    if (mode_ == kTableMode) {
        tablePanel_->ApplyStyle(style);
        return;
    }
    std::unique_ptr<UI_PageItemBox> box = context_.SelectedBox();
    if (box == nullptr) {
        return;
    }
    // The item's own style changes in its own table: the undo captures it first.
    if (StyleTable* table = context_.GetTable(UI_StyleInspectorContext::kItemTable)) {
        context_.RecordStyleUndo(FormatResourceString(style_names::kChangeStyleUndo).value_or(""),
                                 *table);
    }
    box->SetItemStyle(style, true);
}

// Applying even one page needs every shown page loaded as well as a usable selection. Refreshing
// needs only the loaded pages, since it does not touch the selected style.
void UI_StyleInspector::UpdateButtons() {
    bool allLoaded = true;
    for (const UI_PropertyPage* page : shown_) {
        allLoaded = allLoaded && page->IsLoaded();
    }
    std::unique_ptr<UI_PageItemBox> box = context_.SelectedBox();
    bool usable = box != nullptr && box->StyleAspects(mode_, false) != 0;
    if (mode_ == kTableMode) {
        usable = usable && tablePanel_->HasSelection();
    }
    inspectorPanel_->EnableReloadPage(usable);
    inspectorPanel_->EnableReloadAll(usable);
    inspectorPanel_->EnableApplyPage(usable && allLoaded);
    inspectorPanel_->EnableApplyAll(usable && allLoaded);
    inspectorPanel_->EnableRefreshPage(allLoaded);
}

// loadedFrom_ stays as it is, since it describes the last load of all shown pages.
void UI_StyleInspector::LoadActivePage() {
    if (UI_PropertyPage* page = ActivePage()) {
        page->LoadFromStyle(CurrentStyle());
    }
    UpdateButtons();
}

void UI_StyleInspector::ApplyPages(bool all) {
    const Style* current = CurrentStyle();
    // Starting from a copy keeps the attributes the stored pages do not write, and leaves the
    // current style unchanged until ApplyStyle, so the undo recorded there in item mode still sees
    // the old values.
    auto working =
        current != nullptr ? std::make_unique<Style>(*current) : std::make_unique<Style>();
    if (all) {
        for (UI_PropertyPage* page : shown_) {
            page->StoreToStyle(*working);
        }
    } else if (UI_PropertyPage* page = ActivePage()) {
        page->StoreToStyle(*working);
    }
    ApplyStyle(*working);
    UpdateButtons();
}

void UI_StyleInspector::ApplyActivePage() {
    ApplyPages(false);
}

void UI_StyleInspector::ApplyAllPages() {
    ApplyPages(true);
}

void UI_StyleInspector::RefreshActivePage() {
    if (UI_PropertyPage* page = ActivePage()) {
        page->Refresh();
    }
}

void UI_StyleInspector::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // placing the window again then would undo a move.
    if (event->spontaneous()) {
        return;
    }
    UI_PlaceStyleWindow(*this, positionSettings_, kPositionKey);
    placed_ = true;
    tablePanel_->setVisible(mode_ == kTableMode);
    // The tab did not change, so no signal reports this page as shown. ShowInspector comes last
    // because it needs the panel's visibility settled.
    if (UI_PropertyPage* page = ActivePage()) {
        page->OnSetActive();
    }
    ShowInspector();
}

void UI_StyleInspector::hideEvent(QHideEvent* event) {
    // A position is remembered only after the window has been placed once, and not when it is
    // merely minimised.
    if (placed_ && !event->spontaneous()) {
        UI_RememberStyleWindow(*this, positionSettings_, kPositionKey);
    }
    QDialog::hideEvent(event);
}

void UI_StyleInspector::keyPressEvent(QKeyEvent* event) {
    // Enter applies nothing and closes nothing: the inspector has no OK button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Other keys keep the dialog's behaviour: Escape rejects it, which hides the window and so
    // passes through hideEvent.
    QDialog::keyPressEvent(event);
}
