#include "widgets/WU_ResourceMenus.h"

#include "resources/Resources.h"
#include "widgets/QtConversions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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

QList<QAction*> WU_FillMenuBar(QMenuBar& bar, uint32_t menuId) {
    QList<QAction*> actions;
    const std::optional<resources::Menu> menu = resources::FindMenu(menuId);
    if (!menu) {
        return actions;
    }
    std::map<uint32_t, QList<QKeySequence>> keys;
    if (const std::optional<resources::AcceleratorTable> table =
            resources::FindAccelerators(menuId)) {
        for (const resources::Accelerator& key : table->keys) {
            if (const std::optional<QKeySequence> sequence = WU_KeySequence(key.keys)) {
                keys[key.command].append(*sequence);
            }
        }
    }
    std::vector<QMenu*> open;
    for (const resources::MenuEntry& entry : menu->entries) {
        switch (entry.kind) {
        case resources::MenuEntryKind::Popup:
            open.push_back(open.empty() ? bar.addMenu(wq::ToQString(entry.text))
                                        : open.back()->addMenu(wq::ToQString(entry.text)));
            break;
        case resources::MenuEntryKind::End:
            if (!open.empty()) {
                open.pop_back();
            }
            break;
        case resources::MenuEntryKind::Separator:
            if (!open.empty()) {
                open.back()->addSeparator();
            }
            break;
        case resources::MenuEntryKind::Command: {
            if (open.empty()) {
                break;
            }
            // Qt writes the keys beside the text itself, from the action's shortcuts.
            const std::string_view text = entry.text.substr(0, entry.text.find('\t'));
            QAction* action = open.back()->addAction(wq::ToQString(text));
            action->setObjectName(QStringLiteral("command%1").arg(entry.command));
            action->setData(entry.command);
            action->setShortcuts(keys[entry.command]);
            actions.append(action);
            break;
        }
        }
    }
    return actions;
}
