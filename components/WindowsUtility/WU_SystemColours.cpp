/*
 * Keeps one button-face brush, built on first use. The brush getter and the window class's
 * background refer to that same object, so a colour set later reaches holders of either, while a
 * colour fetched by value stays as it was.
 */
#include "WindowsUtility/WU_SystemColours.h"

namespace {

// The classic light grey of buttons and dialogs.
constexpr UT_Colour DefaultButtonFace(192, 192, 192, 255);

WU_Brush& ButtonFaceBrush() {
    static WU_Brush brush{WU_BrushStyle::Solid, DefaultButtonFace};
    return brush;
}

} // namespace

UT_Colour GetButtonFaceColour() {
    return ButtonFaceBrush().colour;
}

const WU_Brush& GetButtonFaceBrush() {
    return ButtonFaceBrush();
}

void WU_SetButtonFaceColour(const UT_Colour& colour) {
    ButtonFaceBrush().colour = colour;
}

void WU_ResetSystemColours() {
    WU_SetButtonFaceColour(DefaultButtonFace);
}

const WU_WindowClass& GetDefaultWindowClass() {
    static const WU_WindowClass windowClass{"QuillmarkWindow", true, true, &ButtonFaceBrush()};
    return windowClass;
}
