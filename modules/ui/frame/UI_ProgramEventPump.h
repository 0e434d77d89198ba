#pragma once

#include "widgets/UT_QtEventPump.h"

class UT_EventPump;

// The event pump of the program's renders, installed while the object lives: the program makes
// it once its application object exists and lets it go before the application object goes.
// While a page view renders on the user-interface thread, its raster device dispatches the
// waiting input through this pump between bands, so a key, a click or a zoom step is handled
// then rather than when the render ends.
class UI_ProgramEventPump {
public:
    UI_ProgramEventPump();
    ~UI_ProgramEventPump();
    UI_ProgramEventPump(const UI_ProgramEventPump&) = delete;
    UI_ProgramEventPump& operator=(const UI_ProgramEventPump&) = delete;

private:
    UT_QtEventPump pump_;
    UT_EventPump* previous_ = nullptr;
};
