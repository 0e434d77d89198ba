#pragma once

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

// The windows that answer help for themselves, as the main window's page views, page tabs,
// browser buttons and tip panel do. F1 with the keyboard focus inside one shows its topic for
// the focus; What's This on one shows the topic at the point clicked and ends What's This.
class UI_HelpTargets : public QObject {
public:
    // The topic at a point of the window (its own coordinates); 0: the help's contents.
    using HitTest = std::function<uint32_t(const QPoint&)>;
    // Shows the window's help for F1.
    using CommandHelp = std::function<void()>;

    explicit UI_HelpTargets(QObject* parent = nullptr);

    // `window` answers F1 while the focus lies in it (none: it cannot take the focus) and What's
    // This on itself and on its children that do not answer it.
    void Add(QWidget* window, CommandHelp command, HitTest hit);
    // F1: the innermost window holding `focus` shows its help; false when none holds it.
    bool ShowCommandHelp(const QWidget* focus) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        QWidget* window;
        CommandHelp command;
        HitTest hit;
    };
    const Target* Find(const QObject* window) const;

    std::vector<Target> targets_;
};

// Gives a dialog the context help of its controls: What's This on a control named by its id
// (ui_dialog::Named), or F1 while the control has the focus, shows the pop-up topic `base` + id;
// Shift+F1 starts What's This, and the title bar offers it where the window manager does.
void UI_InstallControlHelp(QDialog& dialog, uint32_t base);
