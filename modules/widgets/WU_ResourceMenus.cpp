#include "widgets/WU_ResourceMenus.h"

#include "resources/Resources.h"
#include "widgets/QtConversions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <map>
#include <vector>

std::optional<QKeySequence> WU_KeySequence(std::string_view keys) {
    const QKeySequence sequence =
        QKeySequence::fromString(wq::ToQString(keys), QKeySequence::PortableText);
    // One key with its modifiers, known to Qt: anything else was mistyped in the resources.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    return sequence;
}

namespace {

// The keys the accelerator table of the menu's number gives each command.
std::map<uint32_t, QList<QKeySequence>> KeysOf(uint32_t menuId) {
    std::map<uint32_t, QList<QKeySequence>> keys;
    if (const std::optional<resources::AcceleratorTable> table =
            resources::FindAccelerators(menuId)) {
        for (const resources::Accelerator& key : table->keys) {
            if (const std::optional<QKeySequence> sequence = WU_KeySequence(key.keys)) {
                keys[key.command].append(*sequence);
            }
        }
    }
    return keys;
}

QAction* AddCommand(QMenu& menu, const resources::MenuEntry& entry,
                    std::map<uint32_t, QList<QKeySequence>>& keys) {
    // Qt writes the keys beside the text itself, from the action's shortcuts.
    const std::string_view text = entry.text.substr(0, entry.text.find('\t'));
    QAction* action = menu.addAction(wq::ToQString(text));
    action->setObjectName(QStringLiteral("command%1").arg(entry.command));
    action->setData(entry.command);
    action->setShortcuts(keys[entry.command]);
    return action;
}

// Fills the menus of `menu` from its entries: each top-level sub-menu goes where `topLevel`
// puts it, the deeper ones into their parents. With `firstOnly` the fill ends with the end of
// the first top-level sub-menu.
QList<QAction*> FillEntries(uint32_t menuId, const std::function<QMenu*(const QString&)>& topLevel,
                            bool firstOnly) {
    QList<QAction*> actions;
    const std::optional<resources::Menu> menu = resources::FindMenu(menuId);
    if (!menu) {
        return actions;
    }
    std::map<uint32_t, QList<QKeySequence>> keys = KeysOf(menuId);
    std::vector<QMenu*> open;
    for (const resources::MenuEntry& entry : menu->entries) {
        switch (entry.kind) {
        case resources::MenuEntryKind::Popup:
            open.push_back(open.empty() ? topLevel(wq::ToQString(entry.text))
                                        : open.back()->addMenu(wq::ToQString(entry.text)));
            break;
        case resources::MenuEntryKind::End:
            if (!open.empty()) {
                open.pop_back();
                if (open.empty() && firstOnly) {
                    return actions;
                }
            }
            break;
        case resources::MenuEntryKind::Separator:
            if (!open.empty()) {
                open.back()->addSeparator();
            }
            break;
        case resources::MenuEntryKind::Command:
            if (!open.empty()) {
                actions.append(AddCommand(*open.back(), entry, keys));
            }
            break;
        }
    }
    return actions;
}

} // namespace

QList<QAction*> WU_FillMenuBar(QMenuBar& bar, uint32_t menuId) {
    return FillEntries(
        menuId, [&bar](const QString& title) { return bar.addMenu(title); }, false);
}

QList<QAction*> WU_FillPopupMenu(QMenu& popup, uint32_t menuId) {
    // The pop-up is the first sub-menu; its title is not shown.
    return FillEntries(
        menuId, [&popup](const QString&) { return &popup; }, true);
}
