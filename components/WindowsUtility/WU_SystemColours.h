#pragma once

#include "Utility/UT_Colour.h"
#include "WindowsUtility/WU_DrawingSurface.h"

#include <string>

// The colours of the desktop the custom controls paint with. Fixed defaults stand until the
// user interface reports the desktop's own (WU_SetButtonFaceColour).
UT_Colour GetButtonFaceColour();
// The one solid brush of the button-face colour that the controls fill their background with,
// made on the first call and kept for the run; it follows WU_SetButtonFaceColour.
const WU_Brush& GetButtonFaceBrush();
void WU_SetButtonFaceColour(const UT_Colour& colour);
// For tests: back to the fixed default.
void WU_ResetSystemColours();

// The class the library's windows are made with: redrawn whole on every resize, double clicks
// delivered, the arrow cursor, the button-face background and the application's icon.
struct WU_WindowClass {
    std::string name;
    bool redrawOnResize = true;
    bool doubleClicks = true;
    const WU_Brush* background = nullptr;
};
// The same class on every call.
const WU_WindowClass& GetDefaultWindowClass();
