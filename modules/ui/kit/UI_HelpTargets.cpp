/*
 * Turns F1 and What's This into help requests through two separate event filters. For dialogs,
 * UI_InstallControlHelp puts one ControlHelp on the dialog and its named controls; it reads the id
 * from an object name and asks for a pop-up. For other windows, UI_HelpTargets keeps a list filled
 * by Add: its filter answers What's This through the window's hit test, while F1 comes in through
 * ShowCommandHelp.
 */
#include "ui/kit/UI_HelpTargets.h"

#include "Utility/UT_ApplicationServices.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWhatsThis>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// What's This ends once a click was answered, as the pointer's question mark would otherwise
// stay; it ends after the click's events, which its own filter is still delivering.
void EndWhatsThisSoon() {
    QTimer::singleShot(0, [] { QWhatsThis::leaveWhatsThisMode(); });
}

// The control id a dialog's control carries in its object name ("control1139").
std::optional<int> ControlIdOf(const QObject& control) {
    const QString name = control.objectName();
    if (!name.startsWith(QStringLiteral("control"))) {
        return std::nullopt;
    }
    // The rest of the name must be a whole number: "control1139" gives 1139, while "control" or
    // "controlBar" fails the conversion and counts as unnamed.
    bool ok = false;
    const int id = name.mid(7).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// The dialog's help for its controls: pop-ups by control id.
class ControlHelp : public QObject {
public:
    ControlHelp(QDialog& dialog, uint32_t base) : QObject(&dialog), dialog_(dialog), base_(base) {}

    void ShowFor(const QObject& control) const {
        if (const std::optional<int> id = ControlIdOf(control)) {
            (void)UT_ShowHelp(UT_HelpCommand::ContextPopup, base_ + static_cast<uint32_t>(*id));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::QueryWhatsThis:
            event->accept();
            return true;
        case QEvent::WhatsThis:
            // A click beside every named control (the dialog itself) shows nothing.
            ShowFor(*watched);
            EndWhatsThisSoon();
            event->accept();
            return true;
        case QEvent::KeyPress:
            return OnKey(*static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    bool OnKey(const QKeyEvent& key) const {
        if (key.key() != Qt::Key_F1) {
            return false;
        }
        if (key.modifiers().testFlag(Qt::ShiftModifier)) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        // F1 asks about the control with the focus (a radio button inside a group box is
        // named itself).
        for (const QWidget* focus = dialog_.focusWidget(); focus != nullptr && focus != &dialog_;
             focus = focus->parentWidget()) {
            // The nearest named widget wins, so an unnamed part inside a control is answered by
            // the control around it.
            if (ControlIdOf(*focus)) {
                ShowFor(*focus);
                break;
            }
        }
        // F1 is consumed even when no named control was found, so it does not travel on to another
        // handler.
        return true;
    }

    QDialog& dialog_;
    uint32_t base_;
};

} // namespace

UI_HelpTargets::UI_HelpTargets(QObject* parent) : QObject(parent) {}

void UI_HelpTargets::Add(QWidget* window, CommandHelp command, HitTest hit) {
    targets_.push_back({window, std::move(command), std::move(hit)});
    window->installEventFilter(this);
    // Only the address is compared, as the widget part of the window is already gone when this
    // signal arrives. A stale entry could otherwise match a later widget at the same address.
    connect(window, &QObject::destroyed, this, [this, window] {
        std::erase_if(targets_, [window](const Target& target) { return target.window == window; });
    });
}

// The result points into the vector, so it holds only until the next Add or removal.
const UI_HelpTargets::Target* UI_HelpTargets::Find(const QObject* window) const {
    const auto found =
        std::find_if(targets_.begin(), targets_.end(),
                     [window](const Target& target) { return target.window == window; });
    return found != targets_.end() ? &*found : nullptr;
}

bool UI_HelpTargets::ShowCommandHelp(const QWidget* focus) const {
    for (const QWidget* window = focus; window != nullptr; window = window->parentWidget()) {
        // An entry without a command is passed over and the search goes on outwards.
        if (const Target* target = Find(window); target != nullptr && target->command) {
            target->command();
            return true;
        }
    }
    return false;
}

bool UI_HelpTargets::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WhatsThis && event->type() != QEvent::QueryWhatsThis) {
        return false;
    }
    const Target* target = Find(watched);
    if (target == nullptr || !target->hit) {
        return false;
    }
    event->accept();
    if (event->type() == QEvent::WhatsThis) {
        // Qt passes an unanswered What's This from child to parent and shifts the position each
        // time, so pos() is in this window's coordinates.
        const uint32_t context = target->hit(static_cast<QHelpEvent*>(event)->pos());
        EndWhatsThisSoon();
        (void)UT_ShowHelp(context != 0 ? UT_HelpCommand::Context : UT_HelpCommand::Index, context);
    }
    return true;
}

void UI_InstallControlHelp(QDialog& dialog, uint32_t base) {
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* help = new ControlHelp(dialog, base);
    dialog.installEventFilter(help);
    // Only children that exist and carry their names by now get the filter, so the dialog must be
    // built before this call.
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (ControlIdOf(*control)) {
            control->installEventFilter(help);
        }
    }
}
