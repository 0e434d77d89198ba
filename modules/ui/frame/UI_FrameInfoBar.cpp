/*
 * Shows the position, flags and flow of a box, or the length of an item, and writes the user's
 * edits back on Apply. The bar works on its own clones: ShowBox, UpdateBox and SetItem take them
 * in, Refresh and UpdateFromBox fill the widgets from them, and Apply reads the widgets and calls
 * the setters. Lengths pass through unit_ in both directions, so the unit is stored before fields
 * are filled. Refreshing is not purely a display step: a frame without a flow is joined to one
 * while the flow names are filled.
 */
#include "ui/frame/UI_FrameInfoBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace {

// Position fields take at most this many characters.
constexpr int kPositionChars = 10;

// N must be ten times the number of bases, since each base adds ten names and the index is not
// checked: three bases fill 30.
template <size_t N>
std::array<std::string, N> MakeNames(std::initializer_list<std::string_view> bases) {
    std::array<std::string, N> names;
    size_t next = 0;
    for (std::string_view base : bases) {
        for (int number = 1; number <= 10; ++number) {
            names[next++] = UI_DefaultFlowName(base, number);
        }
    }
    return names;
}

QLineEdit* AddField(QHBoxLayout* layout, QWidget* parent, const QString& label, int maxChars) {
    layout->addWidget(new QLabel(label, parent));
    auto* edit = new QLineEdit(parent);
    // A limit of 0 keeps Qt's own maximum, as the Value field does.
    if (maxChars > 0) {
        edit->setMaxLength(maxChars);
    }
    edit->setMinimumWidth(56);
    layout->addWidget(edit);
    return edit;
}

} // namespace

UI_FrameInfoBox::~UI_FrameInfoBox() = default;
UI_FrameInfoItem::~UI_FrameInfoItem() = default;

// Numbers up to 9 get two spaces and larger ones a single space, so "Article  9" and "Article 10"
// have the same length. Flows are compared by this text, so the spacing is part of the name.
std::string UI_DefaultFlowName(std::string_view base, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    return std::string(base) + (number > 9 ? " " : "  ") + digits;
}

const std::array<std::string, 30>& UI_TextFlowNames() {
    static const std::array<std::string, 30> names =
        MakeNames<30>({"Article", "Headline", "Caption"});
    return names;
}

const std::array<std::string, 10>& UI_ImageFlowNames() {
    static const std::array<std::string, 10> names = MakeNames<10>({"Image"});
    return names;
}

// Gives the name after the remembered one, so "Image  1" leads to "Image  2". An empty or unknown
// name, or the last in the list, gives the first name; an empty list gives an empty string.
std::string UI_NextFlowName(const std::vector<std::string>& names, const std::string& remembered) {
    if (names.empty()) {
        return {};
    }
    const auto found =
        remembered.empty() ? names.end() : std::find(names.begin(), names.end(), remembered);
    if (found == names.end() || found + 1 == names.end()) {
        return names.front();
    }
    return *(found + 1);
}

// The bar sits in the main window: its keys leave the menu bar's (Alt+F, Alt+P) to it.
UI_FrameInfoBar::UI_FrameInfoBar(QWidget* parent)
    : QWidget(parent), flows_(new QComboBox(this)), locked_(new QCheckBox(tr("&Locked"), this)),
      flowOption1_(new QCheckBox(tr("Flo&w"), this)),
      flowOption2_(new QCheckBox(tr("Flow &option"), this)),
      secondFlag_(new QCheckBox(tr("P&rint"), this)) {
    setWindowTitle(tr("Frame Information"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    x_ = AddField(layout, this, tr("X:"), kPositionChars);
    y_ = AddField(layout, this, tr("Y:"), kPositionChars);
    width_ = AddField(layout, this, tr("W:"), kPositionChars);
    height_ = AddField(layout, this, tr("H:"), kPositionChars);
    layout->addWidget(new QLabel(tr("Flow:"), this));
    flows_->setEditable(true);
    flows_->setMinimumWidth(110);
    layout->addWidget(flows_);
    layout->addWidget(locked_);
    layout->addWidget(flowOption1_);
    layout->addWidget(flowOption2_);
    layout->addWidget(secondFlag_);
    itemValue_ = AddField(layout, this, tr("Value:"), 0);
    auto* apply = new QPushButton(tr("&Apply"), this);
    layout->addWidget(apply);
    layout->addStretch(1);
    connect(apply, &QPushButton::clicked, this, [this] {
        // With a command set, the button hands over to it and does not call Apply itself.
        if (applyCommand_) {
            applyCommand_();
        } else {
            Apply();
        }
    });
    // Qt sends activated for the user's choice and not for index changes made in code, so
    // FillFlowNames can set the index without starting an Apply.
    connect(flows_, &QComboBox::activated, this, [this] { Apply(); });
    // The second flow option is shown for what it says of the flow, but nothing stores it back
    // into the flow: it stays disabled rather than take edits that would be dropped.
    flowOption2_->setEnabled(false);
    itemValue_->setEnabled(false);
    ClearFields();
    EnableFrameOptions(nullptr);
    EnablePosition(false);
}

UI_FrameInfoBar::~UI_FrameInfoBar() = default;

// Takes the unit and the box shown; a box given drops the item value. True when the box is
// another item's (or none where there was one), whose fields must be filled afresh.
bool UI_FrameInfoBar::TakeBox(const MeasureUnit& unit, const UI_FrameInfoBox* box) {
    unit_ = unit;
    if (box != nullptr) {
        item_.reset();
        UpdateItemValue();
    }
    // Sameness is judged by Item(), because the stored clone is a different object from the box
    // passed in. For the same item the earlier clone is kept.
    const bool same = box != nullptr && box_ != nullptr && box_->Item() == box->Item();
    if (!same) {
        box_ = box != nullptr ? box->Clone() : nullptr;
    }
    return !same;
}

void UI_FrameInfoBar::ShowBox(const MeasureUnit& unit, const UI_FrameInfoBox* box) {
    TakeBox(unit, box);
    Refresh();
}

// Rebuilds the flow list only when the item has changed, so a flow name being typed survives an
// update of the same box. ShowBox refreshes everything each time.
void UI_FrameInfoBar::UpdateBox(const MeasureUnit& unit, const UI_FrameInfoBox* box) {
    if (TakeBox(unit, box)) {
        Refresh();
    }
    UpdateFromBox();
}

// Leaves the box alone, whereas a box passed to TakeBox drops the item. To show both, set the box
// first and the item after it.
void UI_FrameInfoBar::SetItem(const MeasureUnit& unit, const UI_FrameInfoItem* item) {
    unit_ = unit;
    item_ = item != nullptr ? item->Clone() : nullptr;
    itemValue_->setEnabled(item_ != nullptr);
    UpdateItemValue();
}

// Rewrites the fields from the stored box and item, so lengths typed but not yet applied are lost.
void UI_FrameInfoBar::SetUnit(const MeasureUnit& unit) {
    unit_ = unit;
    UpdateFromBox();
    UpdateItemValue();
}

void UI_FrameInfoBar::EnablePosition(bool on) {
    for (QLineEdit* edit : {x_, y_, width_, height_}) {
        edit->setEnabled(on);
    }
}

void UI_FrameInfoBar::UpdateFromBox() {
    if (box_ == nullptr) {
        ClearFields();
        EnablePosition(false);
        return;
    }
    locked_->setChecked(box_->IsLocked());
    secondFlag_->setChecked(box_->SecondItemFlag());
    EnablePosition(true);
    const UI_FrameInfoBox::Bounds bounds = box_->GetBounds();
    // The corners may be stored in either order: left 300 and right 100 are shown as a position of
    // 100 and a width of 200.
    const double left = std::min(bounds.left, bounds.right);
    const double top = std::min(bounds.top, bounds.bottom);
    x_->setText(QString::fromStdString(unit_.Format(left)));
    y_->setText(QString::fromStdString(unit_.Format(top)));
    width_->setText(QString::fromStdString(unit_.Format(std::abs(bounds.right - bounds.left))));
    height_->setText(QString::fromStdString(unit_.Format(std::abs(bounds.bottom - bounds.top))));
}

void UI_FrameInfoBar::UpdateItemValue() {
    // Without an item the field is empty, not zero, so that no length appears to be set.
    itemValue_->setText(item_ != nullptr ? QString::fromStdString(unit_.Format(item_->GetLength()))
                                         : QString());
}

bool UI_FrameInfoBar::IsFrame() const {
    // A box of kind None can still be moved and locked here, but it gets no flow name and no flow
    // option.
    return box_ != nullptr && box_->Kind() != UI_FrameInfoBox::FrameKind::None;
}

void UI_FrameInfoBar::Refresh() {
    UpdateFromBox();
    UI_FrameInfoBox* frame = IsFrame() ? box_.get() : nullptr;
    // The names come first because filling them may join the frame to a flow, whose flags
    // EnableFrameOptions then reads.
    FillFlowNames(frame);
    EnableFrameOptions(frame);
}

void UI_FrameInfoBar::ClearFields() {
    for (QLineEdit* edit : {x_, y_, width_, height_, itemValue_}) {
        edit->clear();
    }
    flows_->setCurrentText(QString());
    locked_->setChecked(false);
    flowOption1_->setChecked(false);
    flowOption2_->setChecked(false);
    secondFlag_->setChecked(false);
}

void UI_FrameInfoBar::EnableFrameOptions(UI_FrameInfoBox* frame) {
    flowOption1_->setEnabled(frame != nullptr);
    flows_->setEnabled(frame != nullptr);
    if (frame == nullptr) {
        flowOption1_->setChecked(false);
        flowOption2_->setChecked(false);
        secondFlag_->setChecked(false);
        return;
    }
    // Flow flags are read only when there is a flow to ask; otherwise the check boxes keep what
    // they show.
    if (!frame->HasFlow()) {
        return;
    }
    flowOption1_->setChecked(frame->FirstFlowFlag());
    flowOption2_->setChecked(frame->SecondFlowFlag());
}

void UI_FrameInfoBar::FillFlowNames(UI_FrameInfoBox* frame) {
    // Must be read before the field is cleared: it is the flow name last shown, and the next
    // default name is counted from it. Showing no frame in between empties the field, and counting
    // starts again at the first name.
    const std::string remembered = flows_->currentText().toStdString();
    flows_->setCurrentText(QString());
    if (frame == nullptr) {
        return;
    }
    std::vector<std::string> names;
    // Every kind but Text gets the image names here; Refresh passes null for kind None, so that
    // kind does not arrive.
    if (frame->Kind() == UI_FrameInfoBox::FrameKind::Text) {
        names.assign(UI_TextFlowNames().begin(), UI_TextFlowNames().end());
    } else {
        names.assign(UI_ImageFlowNames().begin(), UI_ImageFlowNames().end());
    }
    // The page's own flows follow the defaults, and a name already listed is skipped so that each
    // name has one position in the list.
    for (const std::string& name : frame->PageFlowNames()) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    flows_->clear();
    for (const std::string& name : names) {
        flows_->addItem(QString::fromStdString(name));
    }
    const std::string current = frame->FlowName();
    if (!current.empty()) {
        // For a name that is not in the list findText gives -1, which leaves the field empty;
        // setting the text afterwards still shows the name.
        flows_->setCurrentIndex(flows_->findText(QString::fromStdString(current)));
        flows_->setCurrentText(QString::fromStdString(current));
    }
    // A text frame without a flow, shown after one in "Article  3", is given "Article  4".
    if (!frame->HasFlow() && !names.empty()) {
        // A frame shown without a flow joins the next default name at once.
        const std::string next = UI_NextFlowName(names, remembered);
        flows_->setCurrentIndex(flows_->findText(QString::fromStdString(next)));
        (void)SetFlowName(next);
    }
}

// True when the frame is in the named flow afterwards, including when it was there already. That
// case returns early, so pressing Apply with an unchanged name does not join the flow again.
bool UI_FrameInfoBar::SetFlowName(const std::string& name) {
    if (name.empty() || !IsFrame()) {
        return false;
    }
    if (name == box_->FlowName()) {
        return true;
    }
    return box_->JoinFlow(name);
}

void UI_FrameInfoBar::Reposition() {
    const UI_FrameInfoBox::Bounds current = box_->GetBounds();
    // A field left as it was shown keeps the exact length: parsing the rounded text back would
    // nudge the box by the rounding of a unit such as inches whenever Apply is pressed.
    const auto field = [this](QLineEdit* edit, double shown) {
        const std::string text = edit->text().toStdString();
        // If the unit shows 1000.4 as "1000", an untouched field gives back 1000.4; only text that
        // differs from what was shown is parsed.
        return text == unit_.Format(shown) ? shown : unit_.Parse(text);
    };
    const double left = std::min(current.left, current.right);
    const double top = std::min(current.top, current.bottom);
    const double x = field(x_, left);
    const double y = field(y_, top);
    const double width = field(width_, std::abs(current.right - current.left));
    const double height = field(height_, std::abs(current.bottom - current.top));
    // The far edges follow from position plus size: a position of 50 and a width of 200 put the
    // right edge at 250. Changing the position alone therefore moves the box without resizing it.
    const UI_FrameInfoBox::Bounds wanted{x, y, x + width, y + height};
    if (wanted == current) {
        return;
    }
    // The views are told once while the box has its old bounds and again when it has the new ones,
    // so both places can be drawn again.
    box_->UpdateViews();
    box_->SetBounds(wanted);
    box_->Refresh();
    box_->UpdateViews();
}

void UI_FrameInfoBar::Apply() {
    if (box_ != nullptr) {
        Reposition();
        const std::string flow = flows_->currentText().toStdString();
        if (!flow.empty()) {
            (void)SetFlowName(flow);
            box_->Refresh();
        }
        // The flow was joined just above, so the flag is set on the flow now chosen and not on the
        // one the frame has left.
        if (IsFrame()) {
            box_->SetFirstFlowFlag(flowOption1_->isChecked());
        }
        box_->SetSecondItemFlag(secondFlag_->isChecked());
        // The lock is written last, when the bounds, flow and flags are already in place.
        box_->SetLocked(locked_->isChecked());
    }
    if (item_ != nullptr) {
        item_->SetLength(unit_.Parse(itemValue_->text().toStdString()));
    }
    // Reads everything back, so the fields show what the box and item now hold, in the unit's own
    // format, rather than what was typed.
    Refresh();
    UpdateItemValue();
}
