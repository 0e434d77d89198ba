/*
 * Turns an accelerator table of the resources into Qt key sequences and looks up the command for a
 * key press. Key events are first brought into the form the tables use.
 */
#include "bw/BrowserAccelerators.h"

#include "resources/Resources.h"
#include "widgets/WU_ResourceMenus.h"

#include <QKeyEvent>

std::vector<BrowserAccelerator> LoadBrowserAccelerators(uint32_t tableId) {
    std::vector<BrowserAccelerator> keys;
    if (const std::optional<resources::AcceleratorTable> table =
            resources::FindAccelerators(tableId)) {
        for (const resources::Accelerator& key : table->keys) {
            if (const std::optional<QKeySequence> sequence = WU_KeySequence(key.keys)) {
                keys.push_back({*sequence, key.command});
            }
        }
    }
    return keys;
}

std::optional<uint32_t> FindAcceleratorCommand(const std::vector<BrowserAccelerator>& table,
                                               const QKeyEvent& event) {
    Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    int key = event.key();
    // Qt reports Shift+Tab as a key of its own, so it is turned back into Tab with Shift to match
    // a table entry written that way.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    const QKeyCombination pressed(modifiers, static_cast<Qt::Key>(key));
    for (const BrowserAccelerator& accelerator : table) {
        // Only the first combination of a sequence is compared, and the earliest matching entry
        // wins.
        if (accelerator.keys[0] == pressed) {
            return accelerator.command;
        }
    }
    return std::nullopt;
}
