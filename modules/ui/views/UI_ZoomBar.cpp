/*
 * Shows and sets the scale of the image under edit with a scroll bar, a percent label and buttons.
 * OnScrollAction turns the bar's own actions into OnVScroll codes, OnCommand serves the buttons,
 * and SetScale writes the new scale into the image's link. UpdateControls goes the other way: it
 * reads the link back into the text, the thumb and the enabled states, also when a notice arrives.
 * A scroll is one or more moves closed by EndScroll, which marks the edit as changed, and
 * scrolling_ stops notices raised inside a move from shifting the thumb.
 */
#include "ui/views/UI_ZoomBar.h"

#include "ui/views/UI_ImageEditorPane.h"

#include "Graphic/Image.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_ApplicationServices.h"
#include "widgets/UT_TextInputDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The panel's texts: the two tools, 100 %, reset, the button that does nothing, end.
constexpr uint32_t kToolOneText = 24201;
constexpr uint32_t kToolTwoText = 24202;
constexpr uint32_t kActualSizeText = 24203;
constexpr uint32_t kResetText = 24204;
constexpr uint32_t kUnusedText = 24205;
constexpr uint32_t kEndText = 24206;

constexpr int kMargin = 8;
constexpr int kBarWidth = 18;
constexpr int kBarHeight = 280;
// Left edge of the label and the buttons, right of the scroll bar: 8 + 18 + 8 = 34.
constexpr int kColumn = kMargin + kBarWidth + kMargin;
constexpr int kButtonWidth = 72;
constexpr int kRowHeight = 30;
constexpr int kButtonHeight = 24;

// A factor as a whole percent: rounded by adding a half and truncating.
int32_t PercentOf(float factor) {
    // A factor of 0.336 gives 33.6 + 0.5 = 34.1, so 34. Adding a half rounds properly for factors
    // from zero up.
    return static_cast<int32_t>(static_cast<double>(factor) * 100.0 + 0.5);
}

} // namespace

UI_ZoomBar::UI_ZoomBar(QWidget* parent) : QWidget(parent) {
    setObjectName("ScalePanel");
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setGeometry(kMargin, kMargin, kBarWidth, kBarHeight);
    scrollBar_->setRange(kMinScale, kMaxScale);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(kPageStep);
    controls_[kScrollBar] = scrollBar_;
    // The bar emits actionTriggered before it takes over its new value, so the handler can still
    // replace the slider position.
    connect(scrollBar_, &QScrollBar::actionTriggered, this,
            [this](int action) { (void)UI_RunImageEditStep([&] { OnScrollAction(action); }); });
    // A drag gets its EndScroll from here, since OnScrollAction sends none while the slider is
    // held down.
    connect(scrollBar_, &QScrollBar::sliderReleased, this,
            [this] { (void)UI_RunImageEditStep([&] { OnVScroll(Scroll::EndScroll); }); });

    percent_ = new QLabel(this);
    percent_->setAlignment(Qt::AlignCenter);
    percent_->setGeometry(kColumn, kMargin, kButtonWidth, kButtonHeight);
    controls_[kPercentText] = percent_;

    const std::pair<int32_t, uint32_t> buttons[] = {
        {kToolOne, kToolOneText},      {kToolTwo, kToolTwoText}, {kActualSize, kActualSizeText},
        {kResetPlacement, kResetText}, {kUnused, kUnusedText},   {kEndEdit, kEndText}};
    // Row 0 is the percent label, so the first button sits at y = 8 + 1 * 30 = 38 and the sixth at
    // 188.
    int row = 1;
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromStdString(UT_LoadStringOrEmpty(text)), this);
        button->setObjectName(QStringLiteral("control%1").arg(id));
        button->setGeometry(kColumn, kMargin + row * kRowHeight, kButtonWidth, kButtonHeight);
        button->setCheckable(id == kToolOne || id == kToolTwo);
        // An auto-default button takes Return as a click on itself; here Return belongs to
        // keyPressEvent, where it ends the edit.
        button->setAutoDefault(false);
        controls_[id] = button;
        connect(button, &QPushButton::clicked, this,
                [this, id = id] { (void)UI_RunImageEditStep([&] { OnCommand(id); }); });
        ++row;
    }
    setFixedSize(kColumn + kButtonWidth + kMargin, kMargin + kBarHeight + kMargin);

    // At first the scale is 100 %, not marked as a change.
    scale_ = 100;
    // 10 + 500 - 100 = 410.
    lastPosition_ = PositionOfScale(scale_);
    UpdateControls(true);
}

QString UI_ZoomBar::PercentText() const {
    return percent_->text();
}

int32_t UI_ZoomBar::ThumbPosition() const {
    return scrollBar_->value();
}

QWidget* UI_ZoomBar::Control(int32_t id) const {
    const auto found = controls_.find(id);
    return found != controls_.end() ? found->second : nullptr;
}

Image* UI_ZoomBar::EditedImage() const {
    return GetModel() != nullptr ? GetModel()->GetImage() : nullptr;
}

void UI_ZoomBar::SetTool(int32_t tool) {
    if (GetModel() != nullptr) {
        GetModel()->SetTool(tool);
    }
}

void UI_ZoomBar::SetScaleAndMark(int32_t percent, bool mark) {
    // The tool is dropped even when the scale turns out to be the current one and nothing else
    // happens.
    SetTool(0);
    if (percent == scale_) {
        return;
    }
    SetScale(percent);
    UpdateControls(true);
    if (mark) {
        MarkChanged();
    }
}

void UI_ZoomBar::MarkChanged() {
    if (GetModel() != nullptr) {
        // The flag is set before the notice, so a listener that asks the model already finds the
        // edit changed.
        GetModel()->SetChanged(true);
        GetModel()->Notify(0);
    }
}

void UI_ZoomBar::SetScale(int32_t percent) {
    Image* image = EditedImage();
    if (image == nullptr) {
        return;
    }
    // Outside the panel's range a scale would shrink the image to nothing.
    percent = std::clamp(percent, kMinScale, kMaxScale);
    ImageLink& link = image->Link();
    const bool fitted = editor_ != nullptr && editor_->GetPlacement().IsFitted();
    // Taken before scale_ is overwritten, as it compares old with new: going from 100 to 200 gives
    // 0.5. The floor of 1 keeps a stored scale of 0 from collapsing the target to a point; percent
    // is at least 10 after the clamp, so the division holds.
    const double ratio = static_cast<double>(std::max(scale_, 1)) / percent;
    scale_ = percent;
    link.xScale = link.yScale = static_cast<float>(percent * 0.01);
    if (fitted) {
        // The part shown keeps its centre: it grows as the picture shrinks, and back.
        const RealRect target = link.Target().Rect();
        const double cx = (target.min.x + target.max.x) / 2;
        const double cy = (target.min.y + target.max.y) / 2;
        // With a target from 0 to 80 and a ratio of 0.5, the centre is 40 and the half width 20,
        // so the new target runs from 20 to 60.
        const double hx = (target.max.x - target.min.x) / 2 * ratio;
        const double hy = (target.max.y - target.min.y) / 2 * ratio;
        link.SetTarget(RectangleShape(RealRect(cx - hx, cy - hy, cx + hx, cy + hy)));
    }
}

void UI_ZoomBar::UpdateControls(bool moveThumb) {
    Image* image = EditedImage();
    if (image != nullptr) {
        const ImageLink& link = image->Link();
        // Factors of 1.25 and 1.0 give (125 + 100) / 2 = 112, the half being cut. Without an image
        // scale_ keeps its last value.
        scale_ = (PercentOf(link.yScale) + PercentOf(link.xScale)) / 2;
        percent_->setText(QStringLiteral("%1%").arg(scale_));
    } else {
        percent_->clear();
    }
    if (moveThumb) {
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(PositionOfScale(scale_));
    }
    const bool hasImage = image != nullptr;
    const bool natural = editor_ != nullptr && !editor_->GetPlacement().IsFitted();
    // The constructor must have entered these ids: operator[] would insert a null pointer for an
    // unknown one, and the call on it would crash.
    for (const int32_t id : {kResetPlacement, kToolOne, kToolTwo, kScrollBar}) {
        controls_[id]->setEnabled(hasImage);
    }
    controls_[kUnused]->setEnabled(false);
    // Done always ends an edit under way, whatever the picture's state.
    controls_[kEndEdit]->setEnabled(editor_ != nullptr);
    controls_[kActualSize]->setEnabled(natural);
    controls_[kPercentText]->setEnabled(natural);
    const int32_t tool = GetModel() != nullptr ? GetModel()->GetTool() : 0;
    // setChecked does not emit clicked, so showing the model's tool here cannot run OnCommand
    // again.
    static_cast<QPushButton*>(controls_[kToolOne])->setChecked(tool == 1);
    static_cast<QPushButton*>(controls_[kToolTwo])->setChecked(tool == 2);
}

// Works out the position the move asks for, clamps it and applies it as a scale. Positions run
// against scales: LineUp from 410 goes to 409, which is 101 %. Moves other than EndScroll leave
// the edit unmarked, so a caller has to finish with EndScroll.
void UI_ZoomBar::OnVScroll(Scroll code, int32_t position) {
    // Scrolling first: the tool's notice must not move the thumb the person is dragging.
    scrolling_ = true;
    SetTool(0);
    const int32_t at = scrollBar_->value();
    int32_t next = at;
    switch (code) {
    case Scroll::LineUp:
        next = at - 1;
        break;
    case Scroll::LineDown:
        next = at + 1;
        break;
    case Scroll::PageUp:
        next = at - kPageStep;
        break;
    case Scroll::PageDown:
        next = at + kPageStep;
        break;
    case Scroll::ThumbPosition:
    case Scroll::ThumbTrack:
        next = position;
        break;
    case Scroll::Top:
        // Scale limits serve as positions because the mirroring maps 10 to 500 onto itself:
        // position 10 is 500 %, position 500 is 10 %.
        next = kMinScale;
        break;
    case Scroll::Bottom:
        next = kMaxScale;
        break;
    case Scroll::EndScroll: {
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(lastPosition_);
        SetScale(ScaleOfPosition(lastPosition_));
        // Reading the value back makes next equal to the bar's value, so the general move below is
        // skipped.
        next = scrollBar_->value();
        break;
    }
    }
    next = std::clamp(next, kMinScale, kMaxScale);
    if (next != scrollBar_->value()) {
        lastPosition_ = next;
        {
            // Outside an action signal setSliderPosition raises one itself when tracking is on;
            // blocked, it cannot re-enter OnScrollAction.
            const QSignalBlocker quiet(scrollBar_);
            scrollBar_->setSliderPosition(next);
        }
        SetScale(ScaleOfPosition(next));
        // The thumb has just been placed, so only the text and the enabled states need refreshing.
        UpdateControls(false);
    }
    // During a drag the model's listeners hear of each tracked move, while the change mark waits
    // for EndScroll.
    if (code == Scroll::ThumbTrack && GetModel() != nullptr) {
        GetModel()->Notify(ImageEditModel::kTargetChanged);
    }
    if (code == Scroll::EndScroll) {
        UpdateControls(true);
        MarkChanged();
    }
    // Cleared last, so that the notice sent by MarkChanged still finds it set.
    scrolling_ = false;
}

void UI_ZoomBar::OnScrollAction(int action) {
    Scroll code = Scroll::ThumbTrack;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = Scroll::LineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = Scroll::LineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = Scroll::PageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = Scroll::PageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = Scroll::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = Scroll::Bottom;
        break;
    case QAbstractSlider::SliderMove:
        code = Scroll::ThumbTrack;
        break;
    default:
        return;
    }
    // The bar has moved its slider already; the panel's own rule decides where it goes.
    const int32_t requested = scrollBar_->sliderPosition();
    {
        const QSignalBlocker quiet(scrollBar_);
        // Takes back the bar's own step so that it is not counted twice: for a line down from 410
        // the slider already stands at 411, returns to 410, and OnVScroll steps to 411. The
        // requested position matters just for a thumb move.
        scrollBar_->setSliderPosition(scrollBar_->value());
    }
    OnVScroll(code, requested);
    // Steps made without holding the slider bring no sliderReleased, so the scroll is closed at
    // once.
    if (!scrollBar_->isSliderDown()) {
        OnVScroll(Scroll::EndScroll);
    }
}

void UI_ZoomBar::OnCommand(int32_t id) {
    ImageEditModel* model = GetModel();
    switch (id) {
    case kToolOne:
    case kToolTwo: {
        const int32_t tool = id == kToolOne ? 1 : 2;
        if (model != nullptr) {
            // Choosing the active tool again switches it off.
            model->SetTool(model->GetTool() == tool ? 0 : tool);
        }
        // A checkable button flips itself on a click; this sets both buttons to what the model
        // holds, and unchecks them without a model.
        UpdateControls(false);
        break;
    }
    case kActualSize:
        SetScaleAndMark(100, true);
        break;
    case kResetPlacement:
        SetTool(0);
        if (model != nullptr) {
            model->SetChanged(true);
        }
        if (Image* image = EditedImage(); image != nullptr) {
            image->SetLink(nullptr);
        }
        // Has to follow SetLink, as it reads the scale and the thumb position from the link the
        // image has then.
        UpdateControls(true);
        MarkChanged();
        break;
    case kEndEdit:
        OnOK();
        break;
    default:
        break;
    }
}

void UI_ZoomBar::OnOK() {
    if (editor_ != nullptr) {
        editor_->EndEditing();
    }
}

void UI_ZoomBar::OnCancel() {
    if (ImageEditModel* model = GetModel(); model != nullptr) {
        model->CommitWorkingImage();
        model->SetChanged(false);
    }
    if (editor_ != nullptr) {
        editor_->EndEditing();
    }
}

void UI_ZoomBar::OnNotify(UT_Notifier*, int32_t) {
    // Inside OnVScroll a notice refreshes the text and buttons but leaves the thumb alone.
    UpdateControls(!scrolling_);
}

uint32_t UI_ZoomBar::HelpContextAt(const QPoint& point) const {
    // The point is in panel coordinates, like the controls' geometry. Over kToolOne the topic is
    // 155272 + 1200 = 156472; kUnused and kEndEdit are not in the list and give the panel's own.
    for (const int32_t id :
         {kResetPlacement, kToolOne, kToolTwo, kScrollBar, kPercentText, kActualSize}) {
        if (controls_.at(id)->geometry().contains(point)) {
            return kHelpBase + static_cast<uint32_t>(id);
        }
    }
    return kHelpBase;
}

void UI_ZoomBar::ShowFocusHelp() const {
    // Stays 0 when no control has the focus, which leaves the bare base, the panel's own topic.
    int32_t focused = 0;
    for (const auto& [id, control] : controls_) {
        if (control->hasFocus()) {
            focused = id;
        }
    }
    (void)UT_ShowHelp(UT_HelpCommand::Context, kHelpBase + static_cast<uint32_t>(focused));
}

void UI_ZoomBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        ShowFocusHelp();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        (void)UI_RunImageEditStep([this] { OnOK(); });
        break;
    case Qt::Key_Escape:
        (void)UI_RunImageEditStep([this] { OnCancel(); });
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
