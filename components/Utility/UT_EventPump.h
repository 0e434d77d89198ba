#pragma once

#include <optional>

// The application's event loop as seen from inside a long piece of work. Work that runs on the
// user-interface thread (a render inside a paint) pumps the waiting events through this so the
// program stays responsive; the application installs its implementation at start-up and tests
// install a scripted one.
class UT_EventPump {
public:
    virtual ~UT_EventPump();

    // True when an event is waiting; nothing is removed.
    virtual bool HasPendingEvent() = 0;
    // Removes the next waiting event and dispatches it. The request to quit is not dispatched:
    // its exit code is returned instead.
    virtual std::optional<int> DispatchNext() = 0;
    // Posts the request to quit again, so that the outer event loop ends as well.
    virtual void PostQuit(int exitCode) = 0;
};

// Installs the pump (null removes it, also between tests) and returns the one installed before.
// The pump is borrowed: whoever installs it keeps it alive while installed.
UT_EventPump* UT_InstallEventPump(UT_EventPump* pump);
// The installed pump, or null.
UT_EventPump* UT_GetEventPump();
