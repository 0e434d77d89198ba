/*
 * Runs a tabbed dialog whose pages load from and store to one style. A page's place in pages_ is
 * also its tab index, and the sheet moves between the two without conversion. Pages report edits
 * through onModified, which recomputes Apply Now; OK and Apply Now both pass ValidateShownPages
 * before anything else happens. The first show sets placed_, and until then no page is told it is
 * active and no window position is written.
 */
#include "ui/styles/UI_StylePropertySheet.h"

#include "Style/Style.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "ui/kit/UI_DialogSupport.h"
#include "ui/styles/UI_PropertyPage.h"
#include "widgets/QtConversions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Help contexts of dialogs are their template numbers above this base.
constexpr uint32_t kDialogHelpBase = 0x20000;

} // namespace

UI_StylePropertySheet::UI_StylePropertySheet(uint32_t captionId, ApplyTarget target,
                                             QWidget* parent, int firstPage)
    : QDialog(parent), target_(std::move(target)), firstPage_(firstPage),
      positionSettings_(&UT_ApplicationSettings()) {
    setWindowTitle(wq::ToQString(FormatResourceString(captionId).value_or("")));
    auto* layout = new QVBoxLayout(this);
    // The window follows its size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QString::number(kTabControlId));
    // Every tab in view: the sheet is as wide as its tabs need.
    tabs_->setUsesScrollButtons(false);
    layout->addWidget(tabs_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Each entry holds the address of a button member, so the loop below fills all four pointers.
    const struct {
        uint32_t id;
        const char* text;
        QPushButton** button;
    } buttons[] = {{kOkId, "OK", &ok_},
                   {kCancelId, "Cancel", &cancel_},
                   {kApplyNowId, "&Apply Now", &applyNow_},
                   {kHelpId, "Help", &help_}};
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.text), this);
        (*b.button)->setObjectName(QString::number(b.id));
        (*b.button)->setAutoDefault(false);
        row->addWidget(*b.button);
    }
    layout->addLayout(row);
    // With auto-default off for the whole row, OK stays the button Enter presses even when another
    // one has the focus.
    ok_->setDefault(true);
    applyNow_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &UI_StylePropertySheet::accept);
    connect(cancel_, &QPushButton::clicked, this, &UI_StylePropertySheet::reject);
    connect(applyNow_, &QPushButton::clicked, this, &UI_StylePropertySheet::ApplyNow);
    connect(help_, &QPushButton::clicked, this, [this] {
        if (const UI_PropertyPage* page = Page(GetActiveIndex()))
            (void)UT_ShowHelp(UT_HelpCommand::Context, kDialogHelpBase + page->TemplateId());
    });
    // Adding the first tab makes it current too; a page counts as shown only once the sheet is.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (placed_)
            PageShown(index);
    });
}

UI_StylePropertySheet::~UI_StylePropertySheet() = default;

bool UI_StylePropertySheet::AddStylePage(UI_PropertyPage* page) {
    if (page == nullptr || count_ >= kMaxPages)
        return false;
    // Pages must be stored in the order their tabs are added, or GetActiveIndex and PageShown
    // would pick the wrong page.
    pages_[static_cast<size_t>(count_++)] = page;
    page->onModified = [this] { UpdateApplyNow(); };
    tabs_->addTab(page, wq::ToQString(page->Caption()));
    return true;
}

// Null for an index outside the held pages, including the -1 a tab widget gives when it has no
// tabs.
UI_PropertyPage* UI_StylePropertySheet::Page(int index) const {
    return index >= 0 && index < count_ ? pages_[static_cast<size_t>(index)] : nullptr;
}

void UI_StylePropertySheet::LoadPages(const Style* style) {
    for (int i = 0; i < count_; ++i)
        pages_[static_cast<size_t>(i)]->LoadFromStyle(style);
}

void UI_StylePropertySheet::StorePages(Style& style) {
    // Copied before any page stores. Each call replaces the earlier copy, so after two applies
    // PreviousStyle is the style as the second one received it.
    previous_ = std::make_unique<Style>(style);
    for (int i = 0; i < count_; ++i) {
        UI_PropertyPage* page = pages_[static_cast<size_t>(i)];
        if (page->IsChanged())
            page->StoreToStyle(style);
    }
}

void UI_StylePropertySheet::RefreshPages() {
    for (int i = 0; i < count_; ++i)
        pages_[static_cast<size_t>(i)]->Reset();
}

// Unlike ValidateShownPages, this also asks pages without a window, and it neither shows a message
// nor changes the tab.
bool UI_StylePropertySheet::ValidatePages() {
    for (int i = 0; i < count_; ++i) {
        if (!pages_[static_cast<size_t>(i)]->Validate())
            return false;
    }
    return true;
}

bool UI_StylePropertySheet::AnyPageChanged() const {
    for (int i = 0; i < count_; ++i) {
        if (pages_[static_cast<size_t>(i)]->IsChanged())
            return true;
    }
    return false;
}

bool UI_StylePropertySheet::ValidateShownPages() {
    for (int i = 0; i < count_; ++i) {
        UI_PropertyPage* page = pages_[static_cast<size_t>(i)];
        if (!page->HasWindow() || page->Validate())
            continue;
        // The tab is switched first, so the message appears over the refused page and the field is
        // on the visible tab when it gets the focus. A message number of 0 refuses without a
        // message.
        SetActivePage(i);
        if (page->FailureMessage() != 0)
            (void)ShowErrorMessage(page->FailureMessage());
        if (QWidget* control = page->Control(page->FailureControl()))
            control->setFocus();
        return false;
    }
    return true;
}

int UI_StylePropertySheet::GetActiveIndex() const {
    return tabs_->currentIndex();
}

void UI_StylePropertySheet::SetActivePage(int index) {
    if (index >= 0 && index < count_)
        tabs_->setCurrentIndex(index);
}

QPushButton* UI_StylePropertySheet::Button(uint32_t id) const {
    for (QPushButton* button : {ok_, cancel_, applyNow_, help_}) {
        if (button->objectName() == QString::number(id))
            return button;
    }
    return nullptr;
}

void UI_StylePropertySheet::accept() {
    if (!ValidateShownPages())
        return;
    // QDialog::accept ends in done, which is overridden here to keep the window's corner.
    QDialog::accept();
}

void UI_StylePropertySheet::ApplyNow() {
    if (!ValidateShownPages())
        return;
    if (target_)
        target_(*this);
    // Cleared only after the target has run, so a refused check above leaves the pages marked as
    // modified.
    for (int i = 0; i < count_; ++i)
        pages_[static_cast<size_t>(i)]->SetModified(false);
}

void UI_StylePropertySheet::PageShown(int index) {
    if (UI_PropertyPage* page = Page(index))
        page->OnSetActive();
}

// The button follows IsModified, while StorePages and AnyPageChanged go by IsChanged; the two
// marks are separate.
void UI_StylePropertySheet::UpdateApplyNow() {
    bool any = false;
    for (int i = 0; i < count_; ++i)
        any = any || pages_[static_cast<size_t>(i)]->IsModified();
    applyNow_->setEnabled(any);
}

void UI_StylePropertySheet::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, such as a restore after minimising. They and
    // later shows must not reset the tab or the position.
    if (!event->spontaneous() && !placed_) {
        // Set before the tab switch below, because the currentChanged handler passes nothing on
        // while it is false.
        placed_ = true;
        // A first page out of range falls back to 0: page 7 of a sheet with 4 pages opens the
        // first.
        const int first = firstPage_ >= 0 && firstPage_ < count_ ? firstPage_ : 0;
        // setCurrentIndex sends currentChanged only for a real change, so a page that is already
        // current is told directly. Either way it hears of it once.
        if (first != tabs_->currentIndex())
            tabs_->setCurrentIndex(first);
        else
            PageShown(first);
        // With a target, Apply Now is offered from the start.
        if (target_ != nullptr && count_ > 0)
            pages_[static_cast<size_t>(first)]->SetModified(true);
        // Sized before placing, since centring depends on the final size.
        adjustSize();
        PlaceWindow();
    }
    QDialog::showEvent(event);
}

// accept and reject both end here, so the corner is kept after Cancel and Esc as well as OK. It is
// read before QDialog::done hides the window.
void UI_StylePropertySheet::done(int result) {
    RememberPosition();
    QDialog::done(result);
}

void UI_StylePropertySheet::PlaceWindow() {
    UT_IntPoint corner{0, 0};
    if (positionSettings_ != nullptr)
        (void)positionSettings_->ReadPoint(kPositionSection, kPositionKey, corner);
    // A corner of 0,0 counts as none kept and leads to centring; one non-zero coordinate is enough
    // to move there.
    if (corner.x != 0 || corner.y != 0) {
        move(corner.x, corner.y);
        return;
    }
    ui_dialog::CentreOnOwner(*this);
}

void UI_StylePropertySheet::RememberPosition() {
    // A sheet that was never shown has no position worth keeping and must not overwrite the stored
    // one.
    if (positionSettings_ == nullptr || !placed_)
        return;
    const QPoint corner = pos();
    (void)positionSettings_->WritePoint(kPositionSection, kPositionKey,
                                        UT_IntPoint{corner.x(), corner.y()});
}
