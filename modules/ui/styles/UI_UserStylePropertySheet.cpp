/*
 * Runs a tabbed dialog that edits one style, either a page item's own or a named one in a table.
 * The constructor builds the pages once into pages_; ChoosePages puts those that fit into shown_
 * and the tab control, whose indexes must stay in step. InitDialog loads the shown pages from the
 * current style, and ApplyChanges has them store into a copy that replaces it. Apply Now stores at
 * once, while OK only validates and closes, so the opener must call ApplyChanges after an accepted
 * result, as the two functions at the end do.
 */
#include "ui/styles/UI_UserStylePropertySheet.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/kit/UI_DialogSupport.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_FrameBorderPropertyPage.h"
#include "ui/styles/UI_ImagePositionPropertyPage.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_SheetSizingPage.h"
#include "ui/styles/UI_StylePropertySheet.h"
#include "ui/styles/UI_TabsPropertyPage.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"
#include "ui/styles/UI_UserColourPropertyPage.h"

#include "Style/Style.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "widgets/QtConversions.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The order the pages stand in, by their bits.
constexpr uint32_t kPageOrder[] = {
    UI_UserStylePropertySheet::kStrokeColour,  UI_UserStylePropertySheet::kLine,
    UI_UserStylePropertySheet::kFillColour,    UI_UserStylePropertySheet::kImagePosition,
    UI_UserStylePropertySheet::kTextDirection, UI_UserStylePropertySheet::kTextStyleInfo,
    UI_UserStylePropertySheet::kFont,          UI_UserStylePropertySheet::kUserColour,
    UI_UserStylePropertySheet::kTextFormat,    UI_UserStylePropertySheet::kFrameBorder,
    UI_UserStylePropertySheet::kTabs,
};

// Help contexts of the pages that have one.
constexpr std::pair<uint32_t, uint32_t> kHelpContexts[] = {
    {UI_UserStylePropertySheet::kFont, 144},
    {UI_UserStylePropertySheet::kUserColour, 145},
    {UI_UserStylePropertySheet::kTextFormat, 146},
};

using Ids = UI_StylePropertySheet;

constexpr uint32_t kImageStyleCaption = 10099;
constexpr int kMargin = 7;
constexpr int kButtonHeight = 24;

// An index into the shown tabs, not a page bit, so the same number can mean another page in a
// sheet with other aspects.
int rememberedPage = 0;

} // namespace

UI_UserStylePropertySheet::UI_UserStylePropertySheet(const std::string& caption,
                                                     UI_PageItemBox& owner, std::string styleName,
                                                     UI_NamedStyleTarget* table, QWidget* parent,
                                                     int firstPage)
    : QDialog(parent), owner_(owner), styleName_(std::move(styleName)), table_(table),
      firstPage_(firstPage), positionSettings_(&UT_ApplicationSettings()) {
    setWindowTitle(wq::ToQString(caption));
    // The order here does not matter: pages are looked up by bit and kPageOrder decides where the
    // tabs stand.
    pages_.emplace_back(kTextStyleInfo, std::make_unique<UI_TextStyleInfoPropertyPage>());
    pages_.emplace_back(kFont, std::make_unique<UI_FontPropertyPage>());
    pages_.emplace_back(kUserColour, std::make_unique<UI_UserColourPropertyPage>());
    pages_.emplace_back(kTextFormat, std::make_unique<UI_TextFormatPropertyPage>());
    pages_.emplace_back(kFrameBorder, std::make_unique<UI_FrameBorderPropertyPage>());
    pages_.emplace_back(kTabs, std::make_unique<UI_TabsPropertyPage>());
    pages_.emplace_back(kImagePosition, std::make_unique<UI_ImagePositionPropertyPage>());
    pages_.emplace_back(kFillColour, std::make_unique<UI_FillColourPropertyPage>());
    pages_.emplace_back(kStrokeColour, std::make_unique<UI_StrokeColourPropertyPage>());
    pages_.emplace_back(kLine,
                        std::make_unique<UI_LinePropertyPage>(UI_LinePropertyPage::kCaption));
    pages_.emplace_back(kTextDirection, std::make_unique<UI_TextDirectionPropertyPage>());
    for (auto& [bit, page] : pages_) {
        // The hook uses shown_ and buttons_, so it must not run before the buttons are made below.
        page->onModified = [this] { UpdateApplyNow(); };
    }

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QString::number(Ids::kTabControlId));
    tabs_->setUsesScrollButtons(false);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Tabs added or selected while the sheet is being set up also raise this signal; the guard
        // keeps pages from being activated before they are loaded. showEvent activates the first
        // one itself.
        if (initialised_ && isVisible()) {
            if (UI_PropertyPage* page = ShownPage(index)) {
                page->OnSetActive();
            }
        }
    });
    const struct {
        uint32_t id;
        const char* text;
    } buttons[] = {{Ids::kOkId, "OK"},
                   {Ids::kCancelId, "Cancel"},
                   {Ids::kApplyNowId, "&Apply Now"},
                   {Ids::kHelpId, "Help"}};
    // The positions are relied on later: 0 is OK, 1 Cancel, 2 Apply Now and 3 Help, in the order
    // LayoutButtons expects.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QPushButton(QString::fromUtf8(buttons[i].text), this);
        buttons_[i]->setObjectName(QString::number(buttons[i].id));
        // With auto default on, a focused button would take over the Enter key; off, OK remains
        // the default button.
        buttons_[i]->setAutoDefault(false);
    }
    buttons_[0]->setDefault(true);
    buttons_[2]->setEnabled(false);
    connect(buttons_[0], &QPushButton::clicked, this, &UI_UserStylePropertySheet::accept);
    connect(buttons_[1], &QPushButton::clicked, this, &UI_UserStylePropertySheet::reject);
    connect(buttons_[2], &QPushButton::clicked, this, &UI_UserStylePropertySheet::ApplyNow);
    connect(buttons_[3], &QPushButton::clicked, this, &UI_UserStylePropertySheet::ShowHelp);
    // Only the text style information page until the pages are chosen.
    shown_.push_back(PageOfBit(kTextStyleInfo));
    tabs_->addTab(shown_.back(), wq::ToQString(shown_.back()->Caption()));
}

UI_UserStylePropertySheet::~UI_UserStylePropertySheet() {
    // The sheet owns its pages: the tab control lets go of the shown ones first.
    while (tabs_->count() > 0) {
        // Taken before the removal, after which index 0 names the next page.
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        // removeTab leaves the page a child of the tab control's inner stack, so the parent is
        // cleared by hand before pages_ deletes the page.
        page->setParent(nullptr);
    }
}

// Null for a bit without a page; each bit in kPageOrder has one, so ChoosePages never stores a
// null.
UI_PropertyPage* UI_UserStylePropertySheet::PageOfBit(uint32_t bit) const {
    for (const auto& [pageBit, page] : pages_) {
        if (pageBit == bit) {
            return page.get();
        }
    }
    return nullptr;
}

UI_PropertyPage* UI_UserStylePropertySheet::ShownPage(int index) const {
    // The lower bound also catches the -1 that Qt gives as current index when there are no tabs.
    return index >= 0 && index < PageCount() ? shown_[static_cast<size_t>(index)] : nullptr;
}

int UI_UserStylePropertySheet::GetActiveIndex() const {
    return tabs_->currentIndex();
}

void UI_UserStylePropertySheet::SetActivePage(int index) {
    if (index >= 0 && index < PageCount()) {
        tabs_->setCurrentIndex(index);
    }
}

QPushButton* UI_UserStylePropertySheet::Button(uint32_t id) const {
    for (QPushButton* button : buttons_) {
        if (button->objectName() == QString::number(id)) {
            return button;
        }
    }
    return nullptr;
}

int UI_UserStylePropertySheet::RememberedPage() {
    return rememberedPage;
}

void UI_UserStylePropertySheet::SetRememberedPage(int index) {
    rememberedPage = index;
}

std::array<UI_UserStylePropertySheet::ButtonSlot, 4>
UI_UserStylePropertySheet::LayoutButtons(int tabWidth, const std::array<bool, 4>& present) {
    std::array<ButtonSlot, 4> places{};
    int x = tabWidth / 80;
    // For a width of 400 the slots are 90 wide and start at 5, 105, 205 and 305. Without the
    // second button its entry stays {0, 0} and the others move up to 5, 105 and 205.
    for (size_t i = 0; i < places.size(); ++i) {
        if (present[i]) {
            places[i] = ButtonSlot{x, tabWidth / 4 - tabWidth / 40};
            x += tabWidth / 4;
        }
    }
    return places;
}

const Style* UI_UserStylePropertySheet::GetCurrentStyle() {
    // Asked for anew on each call, so no style pointer is held across a replacement by
    // ApplyChanges.
    return IsItemMode() ? owner_.GetItemStyle() : table_->FindStyle(styleName_);
}

void UI_UserStylePropertySheet::ChoosePages() {
    const uint32_t flags = owner_.StyleAspects(IsItemMode() ? 1 : 0, true);
    if (flags == 0) {
        return;
    }
    std::vector<UI_PropertyPage*> wanted;
    for (uint32_t bit : kPageOrder) {
        if ((flags & bit) != 0) {
            wanted.push_back(PageOfBit(bit));
        }
    }
    // Only the common front part is kept. From the initial text style page, bits 0x03 keep it and
    // append the font page; bits 0x203 put the line page first, so nothing matches and all tabs
    // are rebuilt.
    size_t kept = 0;
    while (kept < wanted.size() && kept < shown_.size() && wanted[kept] == shown_[kept]) {
        ++kept;
    }
    while (shown_.size() > kept) {
        // Removing from the back keeps the remaining tab indexes equal to those in shown_.
        tabs_->removeTab(static_cast<int>(shown_.size()) - 1);
        shown_.back()->setParent(nullptr);
        shown_.pop_back();
    }
    for (size_t i = kept; i < wanted.size(); ++i) {
        shown_.push_back(wanted[i]);
        tabs_->addTab(wanted[i], wq::ToQString(wanted[i]->Caption()));
    }
    // The remembered page wins over firstPage_ when it is in range: with three pages a remembered
    // 1 opens the second tab, while a remembered 4 leaves firstPage_ in effect.
    SetActivePage(firstPage_);
    if (rememberedPage >= 0 && rememberedPage < static_cast<int>(wanted.size())) {
        tabs_->setCurrentIndex(rememberedPage);
    }
}

void UI_UserStylePropertySheet::InitDialog() {
    if (initialised_) {
        return;
    }
    // As wide as the sizing page's template; the pages stand below the tabs.
    const int width = UI_SheetSizingPage().width();
    const int tabHeight = tabs_->tabBar()->sizeHint().height() + UI_PropertyPage::kPageHeight + 8;
    tabs_->setGeometry(kMargin, kMargin, width, tabHeight);
    const int buttonTop = kMargin + tabHeight + kMargin;
    const std::array<ButtonSlot, 4> places = LayoutButtons(width, {true, true, true, true});
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setGeometry(places[i].left, buttonTop, places[i].width, kButtonHeight);
    }
    // With a width of 400 and a tab height of 300, the buttons start at 314 and the sheet is 414
    // by 345.
    setFixedSize(width + 2 * kMargin, buttonTop + kButtonHeight + kMargin);
    // Must come before the loading loop, which fills only the pages in shown_. The style passed to
    // them may be null.
    ChoosePages();
    const Style* current = GetCurrentStyle();
    for (UI_PropertyPage* page : shown_) {
        page->LoadFromStyle(current);
    }
    // Set last, so that the tab changes made by ChoosePages do not activate pages still unloaded.
    initialised_ = true;
}

void UI_UserStylePropertySheet::ApplyChanges() {
    const Style* current = GetCurrentStyle();
    // Starting from a copy keeps whatever the shown pages do not write, and leaves the current
    // style untouched until all of them have stored.
    auto copy = current != nullptr ? std::make_unique<Style>(*current) : std::make_unique<Style>();
    for (UI_PropertyPage* page : shown_) {
        page->StoreToStyle(*copy);
    }
    if (IsItemMode()) {
        owner_.SetItemStyle(*copy, true);
    } else {
        table_->ReplaceStyle(styleName_, *copy);
    }
}

// Stops at the first page that fails; pages without a window are passed over.
bool UI_UserStylePropertySheet::ValidateShownPages() {
    for (int i = 0; i < PageCount(); ++i) {
        UI_PropertyPage* page = ShownPage(i);
        if (!page->HasWindow() || page->Validate()) {
            continue;
        }
        // The failing page comes to the front first, because a control on a hidden tab cannot take
        // the focus. A failure message of 0 shows no box but still refuses.
        SetActivePage(i);
        if (page->FailureMessage() != 0) {
            (void)ShowErrorMessage(page->FailureMessage());
        }
        if (QWidget* control = page->Control(page->FailureControl())) {
            control->setFocus();
        }
        return false;
    }
    return true;
}

void UI_UserStylePropertySheet::accept() {
    if (ValidateShownPages()) {
        // Ends in done() below, which records the corner and the page; nothing is stored in the
        // style here.
        QDialog::accept();
    }
}

void UI_UserStylePropertySheet::ApplyNow() {
    if (!ValidateShownPages()) {
        return;
    }
    ApplyChanges();
    for (UI_PropertyPage* page : shown_) {
        page->SetModified(false);
    }
    // Called last, so the listener finds the changes already applied.
    if (notify_) {
        notify_();
    }
}

void UI_UserStylePropertySheet::UpdateApplyNow() {
    bool any = false;
    for (const UI_PropertyPage* page : shown_) {
        any = any || page->IsModified();
    }
    buttons_[2]->setEnabled(any);
}

void UI_UserStylePropertySheet::ShowHelp() {
    const UI_PropertyPage* active = ShownPage(GetActiveIndex());
    for (const auto& [bit, context] : kHelpContexts) {
        // A page without an entry opens no help: the font page asks for context 144, the tabs page
        // for nothing.
        if (active != nullptr && active == PageOfBit(bit)) {
            (void)UT_ShowHelp(UT_HelpCommand::Context, context);
        }
    }
}

void UI_UserStylePropertySheet::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not move the sheet or activate its page again. InitDialog runs before PlaceWindow because
    // centring needs the final size.
    if (!event->spontaneous() && !initialised_) {
        InitDialog();
    }
    if (!event->spontaneous()) {
        PlaceWindow();
        if (UI_PropertyPage* page = ShownPage(GetActiveIndex())) {
            page->OnSetActive();
        }
    }
    QDialog::showEvent(event);
}

void UI_UserStylePropertySheet::PlaceWindow() {
    UT_IntPoint corner{0, 0};
    if (positionSettings_ != nullptr) {
        (void)positionSettings_->ReadPoint(Ids::kPositionSection, kPositionKey, corner);
    }
    // A corner of 0, 0 counts as none stored, so the sheet is then centred.
    if (corner.x != 0 || corner.y != 0) {
        move(corner.x, corner.y);
        return;
    }
    ui_dialog::CentreOnOwner(*this);
}

void UI_UserStylePropertySheet::done(int result) {
    // Has to precede QDialog::done, which hides the sheet; one that is not visible leaves the
    // stored corner alone.
    if (positionSettings_ != nullptr && isVisible()) {
        (void)positionSettings_->WritePoint(Ids::kPositionSection, kPositionKey,
                                            UT_IntPoint{pos().x(), pos().y()});
    }
    // Recorded for Cancel as well as OK.
    rememberedPage = GetActiveIndex();
    QDialog::done(result);
}

bool UI_RunImageStyleSheet(UI_PageItemBox& box, QWidget* parent,
                           const std::function<int(UI_UserStylePropertySheet&)>& run) {
    // Asks with the same arguments as ChoosePages does in item mode, so an accepted box is sure to
    // get the image position page.
    if ((box.StyleAspects(1, true) & UI_UserStylePropertySheet::kImagePosition) == 0) {
        return false;
    }
    UI_UserStylePropertySheet sheet(FormatResourceString(kImageStyleCaption).value_or(""), box, "",
                                    nullptr, parent);
    // The edits live in the pages until applied, so this must happen while the sheet exists.
    // Cancel drops only what was changed since the last Apply Now.
    if ((run ? run(sheet) : sheet.exec()) == QDialog::Accepted) {
        sheet.ApplyChanges();
    }
    return true;
}

void UI_RunNamedStyleSheet(UI_PageItemBox& owner, const std::string& name,
                           UI_NamedStyleTarget& table, QWidget* parent,
                           const std::function<int(UI_UserStylePropertySheet&)>& run) {
    // The name serves both as window title and as the key for finding and replacing the style.
    UI_UserStylePropertySheet sheet(name, owner, name, &table, parent);
    if ((run ? run(sheet) : sheet.exec()) == QDialog::Accepted) {
        sheet.ApplyChanges();
    }
}
