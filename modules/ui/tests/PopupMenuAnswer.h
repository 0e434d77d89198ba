#pragma once

// Answers the pop-up menus the program opens in a test, as a person would: the menu runs its
// own event loop, so the answer comes from a timer of that loop. Each answer notes the menu's
// name ("menu<id>") and its entries' command names, then chooses the entry given, or closes the
// menu when none is.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <string>
#include <vector>

struct PopupMenuAnswer {
    struct Seen {
        std::string menu;
        std::vector<std::string> commands;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;

    // The next pop-up menu: `choose` is a command's name ("command107"); empty closes it.
    void Next(std::string choose = {}) {
        QTimer::singleShot(0, [this, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            Seen shown{menu->objectName().toStdString(), {}};
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    continue;
                }
                shown.commands.push_back(action->objectName().toStdString());
                if (!choose.empty() && action->objectName().toStdString() == choose &&
                    action->isEnabled()) {
                    chosen = action;
                }
            }
            seen.push_back(std::move(shown));
            if (chosen == nullptr) {
                menu->close();
                return;
            }
            // Return on the highlighted entry, as the keyboard chooses it.
            menu->setActiveAction(chosen);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
        });
    }
    std::vector<std::string> Menus() const {
        std::vector<std::string> names;
        for (const Seen& one : seen) {
            names.push_back(one.menu);
        }
        return names;
    }
};
