#pragma once

#include "Utility/UT_Notifier.h"

struct UT_IntRect;

// The model of the box a browser frame shows under its tabs. The box listens to it and reads
// everything again on each notification.
class BrowserPane : public UT_Notifier {
public:
    // Paints the pane's own drawing into `area` of `surface` (a drawing surface of the window
    // side); false when the pane has none.
    virtual bool Draw(void* surface, const UT_IntRect& area);
};
