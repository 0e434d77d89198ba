#pragma once

// A record of where a zoom step spends its time, for the zoom benchmark. When the environment
// variable QM_ZOOM_TRACE names a file, each stage of a step (the input event arriving, the
// layout at the new scale, screen memory waited for, the stretch of the last picture, the page
// painted and flushed to the window, the render begun and ended) appends a line
// "<CLOCK_MONOTONIC nanoseconds> <stage> <value>" to it, one write each. Without the variable a
// mark costs one test.
namespace ui_zoom_trace {

void Mark(const char* stage, long long value = 0);

// Marks the key presses (with their key) and wheel turns the application delivers, when
// tracing.
void WatchApplication();

} // namespace ui_zoom_trace
