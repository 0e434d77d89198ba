/*
 * Holds the process-wide pump pointer, null until one is installed, behind a function returning a
 * reference, so installing can swap it in place.
 */
#include "Utility/UT_EventPump.h"

#include <utility>

namespace {

UT_EventPump*& InstalledPump() {
    static UT_EventPump* pump = nullptr;
    return pump;
}

} // namespace

UT_EventPump::~UT_EventPump() = default;

UT_EventPump* UT_InstallEventPump(UT_EventPump* pump) {
    return std::exchange(InstalledPump(), pump);
}

UT_EventPump* UT_GetEventPump() {
    return InstalledPump();
}
