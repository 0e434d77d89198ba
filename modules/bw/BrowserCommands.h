#pragma once

// The commands of a browser frame (its buttons, the browser keys, a double-click on a cell) and
// the event that carries one to a window: a frame reports its closing to its owner this way, and
// a cell asks its frame for the default action.

#include "br/GridNavigation.h"

#include <QEvent>

#include <cstdint>
#include <optional>

class QObject;

namespace browser_command {

constexpr uint32_t kOK = 1;
constexpr uint32_t kCancel = 2;
constexpr uint32_t kApply = 1000;
constexpr uint32_t kHelp = 1001;
// The frame's default button: Apply where there is one, else OK.
constexpr uint32_t kDefaultAction = 32949;
constexpr uint32_t kCancelKey = 32950;
constexpr uint32_t kNextTab = 32951;
constexpr uint32_t kPreviousTab = 32952;
constexpr uint32_t kFirstItem = 32992;
constexpr uint32_t kLastItem = 32993;
constexpr uint32_t kPageDown = 32994;
constexpr uint32_t kPageUp = 32995;
constexpr uint32_t kRowUp = 32996;
constexpr uint32_t kPreviousItem = 32997;
constexpr uint32_t kNextItem = 32998;
constexpr uint32_t kRowDown = 32999;
// Help for the browser's context, also where it has none (F1).
constexpr uint32_t kContextHelp = 57670;
// The frame's accelerator table in the resources.
constexpr uint32_t kAcceleratorTable = 263;

// The grid move of an item-navigation command; none for any other command.
std::optional<GridMove> MoveOf(uint32_t command);

} // namespace browser_command

// A command posted to a window, with the object that sent it (a frame, a cell).
class BrowserCommandEvent : public QEvent {
public:
    static QEvent::Type EventType();

    BrowserCommandEvent(uint32_t command, const void* source)
        : QEvent(EventType()), command_(command), source_(source) {}

    uint32_t Command() const { return command_; }
    const void* Source() const { return source_; }

private:
    uint32_t command_;
    const void* source_;
};

// Posts the command to `receiver`; it arrives once the event loop runs. Nothing with no receiver.
void PostBrowserCommand(QObject* receiver, uint32_t command, const void* source);
