/*
 * Shows a browser pane as a titled box and reads it again on each of its events. The constructor
 * decides once whether the box has only its text or also the drawing, button and counter; layout
 * and refresh then go by which children exist. A press of the button only tells the pane to move
 * on, and the display changes when the pane's event reaches OnNotify. The drawing is left to the
 * pane, through Paint.
 */
#include "bw/BrowserPageCounter.h"

#include "bd/InstructionsPane.h"
#include "bw/BrowserControlFactory.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_ControlFactory.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

namespace {

std::string CounterText(int32_t current, int32_t count) {
    // The longest text, two negative ten-digit numbers, takes 26 characters and the terminator.
    char text[48];
    std::snprintf(text, sizeof text, "%d of %d", current, count);
    return text;
}

} // namespace

BrowserPageCounter::BrowserPageCounter(uint32_t id, QWidget* parent, BrowserPane& pane,
                                       BrowserControlFactory& factory, const UT_IntRect& rect)
    : BrowserWindowControl(id), pane_(pane),
      instructionsPane_(dynamic_cast<InstructionsPane*>(&pane)), factory_(factory) {
    auto* box = new BrowserForwardingWidget<QGroupBox>(parent, *this);
    Adopt(box, box);
    // Qt fills the box with the role set on the next line only when automatic filling is on.
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Button);
    box->setObjectName(QStringLiteral("BrowserPageCounter"));
    box->setGeometry(wq::ToQRect(rect));
    instructions_ = factory_.CreateLabel("", kInstructionsId, box, UT_IntRect{});
    if (auto* label = qobject_cast<QLabel*>(instructions_ ? instructions_->Widget() : nullptr)) {
        // A QLabel keeps its text on one line unless told to wrap.
        label->setWordWrap(true);
    }
    // A pane that is no InstructionsPane counts as simple, so the pointer is never null inside the
    // block below.
    const bool simple = instructionsPane_ == nullptr || instructionsPane_->IsSimple();
    if (!simple) {
        content_ = factory_.CreatePaintBox(kContentId, box, this, UT_IntRect{});
        std::string caption;
        (void)instructionsPane_->GetButtonText(caption);
        button_ =
            factory_.CreatePushButton(caption, kButtonId, box, 0, 0, kButtonWidth, WU_StyleVisible);
        if (auto* push = qobject_cast<QPushButton*>(button_ ? button_->Widget() : nullptr)) {
            // With the box as context object, Qt drops the connection when the box is destroyed,
            // so the captured pointer is not used after that.
            QObject::connect(push, &QPushButton::clicked, box, [this] {
                if (instructionsPane_ != nullptr) {
                    instructionsPane_->Next();
                }
            });
        }
        counter_ = factory_.CreateCentredLabel("", kCounterId, box, UT_IntRect{});
    }
    Refresh();
    box->show();
    // The children were made with empty rectangles or at the origin, so they are placed once by
    // hand.
    OnSize(box->width(), box->height());
    // Last, so that no event reaches a box whose children are still being made.
    pane_.AddListener(this);
}

// The children's widgets live in the box, so they are released before the base class that adopted
// it is destroyed.
BrowserPageCounter::~BrowserPageCounter() {
    counter_.reset();
    button_.reset();
    content_.reset();
    instructions_.reset();
}

void BrowserPageCounter::SetFont(const QFont* font, bool redraw) {
    normalFont_ = font;
    SetFontOf(instructions_.get(), font, redraw);
    SetFontOf(button_.get(), font, redraw);
    SetFontOf(counter_.get(), font, redraw);
}

void BrowserPageCounter::SetBoldFont(const QFont* font, bool redraw) {
    // Called on the base directly, because this class's own SetFont changes the children and
    // leaves the box's font alone.
    WU_Control::SetFont(font, redraw);
    // The box's font would pass down to the children: they keep the normal one.
    SetFont(normalFont_, redraw);
}

void BrowserPageCounter::OnSize(int width, int height) {
    const bool extra = button_ != nullptr;
    if (instructions_) {
        // The 133 pixels keep the text clear of the drawing and the button. At width 300 the text
        // spans 12 to 155, the drawing 171 to 205 and the button 220 to 290.
        instructions_->Move(12, 15, width - 24 - (extra ? 133 : 0), height - 20);
    }
    if (!extra) {
        return;
    }
    const int buttonLeft = width - 10 - kButtonWidth;
    button_->Move(buttonLeft, 15, kButtonWidth, WU_ControlFactory::kButtonHeight);
    if (counter_) {
        counter_->Move(buttonLeft, WU_ControlFactory::kButtonHeight + 19, kButtonWidth,
                       kCounterHeight);
    }
    if (content_) {
        content_->Move(buttonLeft - 49, 13, kContentWidth, kContentHeight);
    }
}

void BrowserPageCounter::Refresh() {
    if (auto* box = qobject_cast<QGroupBox*>(Widget())) {
        std::string title;
        if (instructionsPane_ != nullptr) {
            (void)instructionsPane_->GetTitle(title);
        }
        box->setTitle(wq::ToQString(title));
    }
    // Stays empty for a pane without instructions, which clears the label.
    std::string text;
    if (instructionsPane_ != nullptr) {
        (void)instructionsPane_->GetInstructions(text);
    }
    if (instructions_) {
        instructions_->SetText(text);
    }
    if (instructionsPane_ != nullptr && counter_) {
        counter_->SetText(
            CounterText(instructionsPane_->GetCurrent(), instructionsPane_->GetCount()));
    }
    if (button_ && button_->Widget() != nullptr) {
        button_->Widget()->setEnabled(instructionsPane_ != nullptr &&
                                      instructionsPane_->HasSeveral());
    }
    if (content_) {
        // The drawing depends on the pane's state as well, so it is asked to repaint along with
        // the texts.
        content_->Update();
    }
    Update();
}

// Called for the small drawing only: the constructor passes this object as the painter of the
// content box.
void BrowserPageCounter::Paint(WU_DrawingSurface& surface, const UT_IntRect& client) {
    (void)pane_.Draw(&surface, client);
}

void BrowserPageCounter::OnNotify(UT_Notifier*, int32_t event) {
    // Before the listeners are told, so they find the box already showing the new entry.
    Refresh();
    NotifyListeners(event);
}
