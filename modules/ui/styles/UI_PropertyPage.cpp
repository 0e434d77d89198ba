/*
 * Runs a property page that edits its own copy of a Style and moves values between its fields and
 * its child controls. Controls are made on the first CreateWindow call, with their numeric id as
 * object name, and that name is how every later lookup finds them. UpdateData passes a
 * UI_DataExchange through DoDataExchange in one of two directions: filling the controls, or saving
 * from them. The first number that cannot be read stops the rest of the exchange and leaves its
 * message and control id on the page.
 */
#include "ui/styles/UI_PropertyPage.h"

#include "Utility/UT_Messages.h"
#include "widgets/QtConversions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

QString Name(uint32_t id) {
    return QString::number(id);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// The whole trimmed text must be one finite number: "+2.5" gives 2.5, while "12abc", "1,5" and an
// empty field give nothing. std::from_chars ignores the locale, so the decimal sign is always a
// point.
std::optional<double> UI_ReadReal(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters; the finite check is needed because from_chars
    // also reads "inf" and "nan".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

UI_PropertyPage::UI_PropertyPage(uint32_t templateId, uint32_t captionId,
                                 std::string templateCaption, ChangeTrigger trigger)
    : templateId_(templateId), captionId_(captionId), templateCaption_(std::move(templateCaption)),
      trigger_(trigger) {
    setObjectName(Name(templateId));
    setFixedSize(kPageWidth, kPageHeight);
}

UI_PropertyPage::~UI_PropertyPage() = default;

std::string UI_PropertyPage::Caption() const {
    if (captionId_ != 0) {
        if (std::optional<std::string> caption = FormatResourceString(captionId_))
            return *caption;
    }
    return templateCaption_;
}

// Later calls return at once, so the controls are built only once.
void UI_PropertyPage::CreateWindow() {
    if (created_)
        return;
    BuildControls();
    // Controls made after the page is on screen do not show by themselves.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    // Must be set before OnInitDialog, whose UpdateData call does nothing while the page is not
    // created.
    created_ = true;
    OnInitDialog();
}

void UI_PropertyPage::OnInitDialog() {
    (void)UpdateData(false);
}

// The page works on a copy, so the caller's style is not altered here. A null style gives a
// default Style that SeedEmptyStyle then fills in.
void UI_PropertyPage::LoadFromStyle(const Style* style) {
    changed_ = false;
    Style& held = HoldCopyOf(style);
    if (style == nullptr)
        SeedEmptyStyle(held);
    Refresh();
    SetLoaded(true);
}

// Showing a page marks it modified, but changed_ is set here only for pages whose trigger is
// Shown.
void UI_PropertyPage::OnSetActive() {
    CreateWindow();
    SetModified(true);
    if (trigger_ == ChangeTrigger::Shown)
        changed_ = true;
}

// The callback runs only when the flag flips, so repeated calls with the same value are silent.
void UI_PropertyPage::SetModified(bool modified) {
    if (modified_ == modified)
        return;
    modified_ = modified;
    if (onModified)
        onModified();
}

QWidget* UI_PropertyPage::Control(uint32_t id) const {
    return findChild<QWidget*>(Name(id), Qt::FindDirectChildrenOnly);
}

QButtonGroup* UI_PropertyPage::RadioGroup(uint32_t groupId) const {
    const auto found = radioGroups_.find(groupId);
    return found != radioGroups_.end() ? found->second : nullptr;
}

// Returns false only when a field failed to read. Fields exchanged before the failing one have
// already been stored by then. Before the controls exist there is nothing to exchange, which
// counts as success.
bool UI_PropertyPage::UpdateData(bool save) {
    if (!created_)
        return true;
    if (save) {
        failureMessage_ = 0;
        failureControl_ = 0;
    }
    UI_DataExchange exchange(*this, save);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

void UI_PropertyPage::Fail(uint32_t message, uint32_t control) {
    failureMessage_ = message;
    failureControl_ = control;
}

// The returned reference lasts until the next call, which replaces the held style.
Style& UI_PropertyPage::HoldCopyOf(const Style* style) {
    held_ = style != nullptr ? std::make_unique<Style>(*style) : std::make_unique<Style>();
    return *held_;
}

// With id 0 the label gets no object name, so Control cannot find it.
QLabel* UI_PropertyPage::AddLabel(const std::string& text, const QRect& rect, uint32_t id) {
    // Labels carry no access keys here: the controls they name have their own.
    QString shown = wq::ToQString(text);
    shown.remove(QLatin1Char('&'));
    auto* label = new QLabel(shown, this);
    label->setGeometry(rect);
    if (id != 0)
        label->setObjectName(Name(id));
    return label;
}

QLineEdit* UI_PropertyPage::AddEdit(uint32_t id, const QRect& rect) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Name(id));
    edit->setGeometry(rect);
    return edit;
}

QComboBox* UI_PropertyPage::AddCombo(uint32_t id, const QRect& rect,
                                     const std::vector<std::string>& entries, bool editable) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(Name(id));
    combo->setGeometry(rect);
    combo->setEditable(editable);
    // Otherwise pressing Enter in the edit field would add the typed text to the list.
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : entries)
        combo->addItem(wq::ToQString(entry));
    // Qt selects the first entry added to an empty combo box; this starts it with no selection.
    combo->setCurrentIndex(-1);
    return combo;
}

QCheckBox* UI_PropertyPage::AddCheck(uint32_t id, const std::string& text, const QRect& rect) {
    auto* check = new QCheckBox(wq::ToQString(text), this);
    check->setObjectName(Name(id));
    check->setGeometry(rect);
    return check;
}

// Each button's id in the group is its position, so checking the third button saves as 2 in
// RadioIndex. There must be a rectangle for each button, or rects.at throws.
QButtonGroup*
UI_PropertyPage::AddRadioGroup(uint32_t groupId,
                               const std::vector<std::pair<uint32_t, std::string>>& buttons,
                               const std::vector<QRect>& rects) {
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new QRadioButton(wq::ToQString(buttons[i].second), this);
        button->setObjectName(Name(buttons[i].first));
        button->setGeometry(rects.at(i));
        group->addButton(button, static_cast<int>(i));
    }
    radioGroups_[groupId] = group;
    return group;
}

QWidget* UI_PropertyPage::AddBox(const std::string& title, const QRect& rect) {
    auto* box = new QGroupBox(wq::ToQString(title), this);
    box->setGeometry(rect);
    // Puts the frame behind its sibling controls, so it neither covers them nor takes their
    // clicks.
    box->lower();
    return box;
}

QWidget* UI_DataExchange::Find(uint32_t id) const {
    return page_.Control(id);
}

void UI_DataExchange::Text(uint32_t id, std::string& value) {
    if (failed_)
        return;
    QWidget* control = Find(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (save_)
            value = edit->text().toStdString();
        else
            edit->setText(wq::ToQString(value));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (save_) {
            value = combo->currentText().toStdString();
        } else {
            // This match ignores case, so an editable combo box then gets the exact text back.
            // Text not in the list gives index -1, which leaves a fixed list blank.
            const int index = combo->findText(wq::ToQString(value), Qt::MatchFixedString);
            combo->setCurrentIndex(index);
            if (combo->isEditable())
                combo->setEditText(wq::ToQString(value));
        }
    }
}

// Shared by the real and integer fields; a failed read leaves the value untouched and records the
// message and control on the page.
template <typename T>
void UI_DataExchange::Number(uint32_t id, T& value, uint32_t message) {
    if (failed_)
        return;
    auto* edit = qobject_cast<QLineEdit*>(Find(id));
    if (edit == nullptr)
        return;
    if (!save_) {
        // digits10 is 6 for float, so 0.1f shows as 0.1 without its rounding noise.
        if constexpr (std::is_integral_v<T>)
            edit->setText(QString::number(value));
        else
            edit->setText(QString::number(value, 'g', std::numeric_limits<T>::digits10));
        return;
    }
    const std::optional<double> read = UI_ReadReal(edit->text().toStdString());
    // The range is checked before the cast, since converting an out-of-range double is undefined.
    bool fits = read.has_value() && *read <= static_cast<double>(std::numeric_limits<T>::max()) &&
                *read >= static_cast<double>(std::numeric_limits<T>::lowest());
    // For whole numbers "3.0" is accepted as 3, but "2.5" fails because it truncates to 2.
    if constexpr (std::is_integral_v<T>)
        fits = fits && *read == std::trunc(*read);
    if (!fits) {
        failed_ = true;
        page_.Fail(message, id);
        return;
    }
    value = static_cast<T>(*read);
}

void UI_DataExchange::Real(uint32_t id, float& value) {
    Number(id, value, kNotANumber);
}

void UI_DataExchange::Real(uint32_t id, double& value) {
    Number(id, value, kNotANumber);
}

void UI_DataExchange::Integer(uint32_t id, int32_t& value) {
    Number(id, value, kNotAWholeNumber);
}

void UI_DataExchange::Check(uint32_t id, int32_t& value) {
    if (failed_)
        return;
    if (auto* check = qobject_cast<QCheckBox*>(Find(id))) {
        if (save_)
            value = check->isChecked() ? 1 : 0;
        else
            check->setChecked(value != 0);
    }
}

// An index outside the list clears the selection, and saving with nothing selected stores -1.
void UI_DataExchange::ComboIndex(uint32_t id, int32_t& value) {
    if (failed_)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(Find(id))) {
        if (save_)
            value = combo->currentIndex();
        else
            combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    }
}

// Saving stores -1 when no button is checked; loading a value that matches no button clears the
// group.
void UI_DataExchange::RadioIndex(uint32_t groupId, int32_t& value) {
    if (failed_)
        return;
    QButtonGroup* group = page_.RadioGroup(groupId);
    if (group == nullptr)
        return;
    if (save_) {
        value = group->checkedId();
        return;
    }
    QAbstractButton* button = group->button(value);
    if (button != nullptr) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that step and then restored.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}
