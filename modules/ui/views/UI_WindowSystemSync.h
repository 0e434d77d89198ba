#pragma once

// Waits until the X server has taken every request the program sent it so far, a picture just
// flushed to a window among them: work that would take the processors from the server (a render
// on every core) starts after the picture is on the screen, not before. Returns at once on a
// platform without an X connection (offscreen, in tests).
void UI_AwaitWindowSystem();
