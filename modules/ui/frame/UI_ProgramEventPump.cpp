/*
 * Installs a pump on construction and reinstalls the previous one on destruction.
 */
#include "ui/frame/UI_ProgramEventPump.h"

UI_ProgramEventPump::UI_ProgramEventPump() : previous_(UT_InstallEventPump(&pump_)) {}

UI_ProgramEventPump::~UI_ProgramEventPump() {
    UT_InstallEventPump(previous_);
}
