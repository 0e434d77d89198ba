/*
 * Puts the design browser in its frame with an extra options button, and runs the small dialog
 * behind that button. A click goes through OnCommand with the button's id, OnExtraCommand
 * recognises the id, and RunOptions shows the dialog over the frame's window. The dialog hands its
 * choice to the browser itself when it is accepted, so the frame does not look at the dialog's
 * result. The frame creates its window in its own constructor, not in the base's.
 */
#include "dbr/DesignBrowserFrame.h"

#include "Utility/UT_Messages.h"
#include "dbr/DesignBrowser.h"
#include "widgets/QtConversions.h"
#include "widgets/WU_ControlFactory.h"

#include <QPushButton>

namespace {

// Client size in pixels, fixed; the positions below are worked out from it. With a margin of 8 the
// radio pair is 268 - 2 * 8 = 252 wide.
constexpr int kDialogWidth = 268;
constexpr int kDialogHeight = 92;
constexpr int kMargin = 8;

// The dialog's numbered strings: its title, its question and the two attributes' names.
constexpr uint32_t kDialogTitle = 15270;
constexpr uint32_t kChoiceQuestion = 15271;
constexpr uint32_t kDocumentTypeChoice = 15272;
constexpr uint32_t kKitChoice = 15273;

} // namespace

DesignBrowserDialog::DesignBrowserDialog(DesignBrowser& browser, QWidget* parent)
    : QDialog(parent), browser_(browser) {
    setObjectName(QString::number(kTemplate));
    // A string that is not found gives an empty text here and in the captions below, so the dialog
    // still opens.
    setWindowTitle(wq::ToQString(FormatResourceString(kDialogTitle).value_or("")));
    setFixedSize(kDialogWidth, kDialogHeight);
    WU_ControlFactory factory;
    choice_ = factory.CreateRadioPair(FormatResourceString(kChoiceQuestion).value_or(""),
                                      FormatResourceString(kDocumentTypeChoice).value_or(""),
                                      FormatResourceString(kKitChoice).value_or(""), kChoiceId,
                                      this, kDialogWidth - 2 * kMargin, kMargin, kMargin);
    choice_->Widget()->setObjectName(QString::number(kChoiceId));
    SetChoice(browser.GetOptionsChoice());
    const int top = kDialogHeight - kMargin - WU_ControlFactory::kButtonHeight;
    const int width = WU_ControlFactory::kButtonWidth;
    const struct {
        const char* text;
        int x;
        void (DesignBrowserDialog::*action)();
    } buttons[] = {
        {"OK", kDialogWidth - 2 * (width + kMargin), &DesignBrowserDialog::accept},
        {"Cancel", kDialogWidth - (width + kMargin), &DesignBrowserDialog::reject},
    };
    for (const auto& b : buttons) {
        // The dialog is the button's parent and deletes it, so no pointer is kept.
        auto* button = new QPushButton(wq::ToQString(b.text), this);
        button->setGeometry(b.x, top, width, WU_ControlFactory::kButtonHeight);
        // Comparing the member pointers makes OK the default button, the one Enter presses.
        button->setDefault(b.action == &DesignBrowserDialog::accept);
        connect(button, &QPushButton::clicked, this, b.action);
    }
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setGeometry(kMargin, top, width, WU_ControlFactory::kButtonHeight);
    connect(help, &QPushButton::clicked, this,
            [] { (void)UT_ShowHelp(UT_HelpCommand::Context, DesignBrowser::kOptionsHelpContext); });
}

// WU_RadioPair is only declared in the header; the unique_ptr needs its full type where the
// destructor is defined.
DesignBrowserDialog::~DesignBrowserDialog() = default;

// The radio pair counts its buttons from 1, the browser's choice from 0: choice 1 selects button
// 2, and button 2 reads back as 1. Anything but button 2 reads as 0.
int32_t DesignBrowserDialog::GetChoice() const {
    return choice_->GetChoice() == 2 ? 1 : 0;
}

void DesignBrowserDialog::SetChoice(int32_t choice) {
    choice_->Select(choice != 0 ? 2 : 1);
}

// The dialog is closed before the browser follows the choice, so the tabs change with the dialog
// already hidden. Cancel goes to reject, which does not pass here, and so leaves the browser
// alone.
void DesignBrowserDialog::accept() {
    const int32_t choice = GetChoice();
    QDialog::accept();
    browser_.ApplyOptions(choice);
}

// While the base constructor runs, virtual calls do not reach this class's overrides, so a window
// made there would lack the options button. By the time Create runs, runDialog and designBrowser_
// are set as well.
DesignBrowserFrame::DesignBrowserFrame(QWidget* owner, DesignBrowser& browser,
                                       BrowserControlFactory* factory, uint32_t closeCommand,
                                       BrowserFrameCloseCallback* closeCallback, bool modal)
    : BrowserFrame(owner, browser, factory, closeCommand, closeCallback, modal, false),
      runDialog([](DesignBrowserDialog& dialog) { return dialog.exec(); }),
      designBrowser_(browser) {
    // Made here, not by the base, so that the options button is made with the other buttons.
    Create();
}

DesignBrowserFrame::~DesignBrowserFrame() = default;

void DesignBrowserFrame::RunOptions() {
    // Lives on the stack for one run, and starts from the browser's present choice each time. A
    // replacement for runDialog has to call accept on the dialog for a choice to take effect.
    DesignBrowserDialog dialog(designBrowser_, Window());
    (void)runDialog(dialog);
}

void DesignBrowserFrame::CreateExtraButtons(int width) {
    // The 0 is a provisional height in the window; LayoutExtraButtons later moves the button to
    // its row.
    options_ = Factory().CreatePushButton(FormatResourceString(kOptionsCaption).value_or(""),
                                          kOptionsButtonId, Window(), kOptionsLeft, 0, width,
                                          WU_StyleVisible);
    // The cast gives null when there is no button or its widget is not a QPushButton; then no
    // click is connected.
    if (auto* push = qobject_cast<QPushButton*>(options_ ? options_->Widget() : nullptr)) {
        // With the window as context object, Qt drops the connection when the window is destroyed,
        // so the captured frame is not called through it after that.
        QObject::connect(push, &QPushButton::clicked, Window(),
                         [this] { OnCommand(kOptionsButtonId); });
    }
}

bool DesignBrowserFrame::OnExtraCommand(uint32_t command) {
    // False tells the caller that the command is not one of this class's.
    if (command != kOptionsButtonId) {
        return false;
    }
    RunOptions();
    return true;
}

void DesignBrowserFrame::SetExtraButtonsFont(const QFont* font, bool redraw) {
    if (options_) {
        SetChildFont(options_.get(), font, redraw);
    }
}

// The left position is fixed, so the base's horizontal values are ignored; the row and the button
// size follow the other buttons.
void DesignBrowserFrame::LayoutExtraButtons(int y, int /*left*/, int /*lastLeft*/, int width,
                                            int height, int /*gap*/) {
    if (options_) {
        options_->Move(kOptionsLeft, y, width, height);
    }
}
