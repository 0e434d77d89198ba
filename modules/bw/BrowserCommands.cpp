/*
 * Maps navigation commands to grid moves and carries commands between windows as posted Qt events.
 */
#include "bw/BrowserCommands.h"

#include <QCoreApplication>

namespace browser_command {

std::optional<GridMove> MoveOf(uint32_t command) {
    switch (command) {
    case kFirstItem:
        return GridMove::First;
    case kLastItem:
        return GridMove::Last;
    case kPageDown:
        return GridMove::PageDown;
    case kPageUp:
        return GridMove::PageUp;
    case kRowUp:
        return GridMove::RowUp;
    case kPreviousItem:
        return GridMove::Previous;
    case kNextItem:
        return GridMove::Next;
    case kRowDown:
        return GridMove::RowDown;
    default:
        return std::nullopt;
    }
}

} // namespace browser_command

QEvent::Type BrowserCommandEvent::EventType() {
    // Registered on the first call only; every later call must return the same number, or
    // receivers could not recognise the event.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostBrowserCommand(QObject* receiver, uint32_t command, const void* source) {
    if (receiver != nullptr) {
        // The event must be on the heap, because Qt's queue takes ownership and deletes it after
        // delivery.
        QCoreApplication::postEvent(receiver, new BrowserCommandEvent(command, source));
    }
}
