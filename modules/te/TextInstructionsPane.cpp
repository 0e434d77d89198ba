/*
 * Answers the instructions pane from the browser's stepper and keeps no count or position of its
 * own, so the numbers shown follow the walk as it stands. A step goes through the browser instead
 * of the stepper, and drawing tries the frame's thumbnail before falling back to a box.
 */
#include "te/TextInstructionsPane.h"

#include "Utility/UT_IntRect.h"
#include "WindowsUtility/WU_DrawingSurface.h"
#include "te/TextBrowser.h"

bool TextInstructionsPane::GetTitle(std::string& out) {
    out = "Instructions";
    return true;
}

bool TextInstructionsPane::GetInstructions(std::string& out) {
    out = "To replace the sample text in the highlighted frame, edit the text above and press the "
          "Apply or OK button. Press Edit Next> to see text for another frame.";
    return true;
}

int32_t TextInstructionsPane::GetCount() {
    return browser_.Stepper().ItemCount();
}

int32_t TextInstructionsPane::GetCurrent() {
    return browser_.Stepper().Round();
}

void TextInstructionsPane::Next() {
    browser_.EditNext();
}

bool TextInstructionsPane::Draw(void* surface, const UT_IntRect& area) {
    TextFrameStepper& stepper = browser_.Stepper();
    // Tested before the cast and the thumbnail, so without a surface or a frame nothing is drawn.
    if (surface == nullptr || stepper.CurrentFrame() == nullptr) {
        return false;
    }
    auto& drawing = *static_cast<WU_DrawingSurface*>(surface);
    if (stepper.DrawThumbnail(drawing, area)) {
        return true;
    }
    constexpr uint8_t kGrey = 128;
    // The null pen leaves the box without an outline; only the brush shows.
    drawing.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, UT_Colour{}});
    drawing.SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour{kGrey, kGrey, kGrey, 255}});
    drawing.Rectangle(WU_DeviceRect{static_cast<double>(area.left), static_cast<double>(area.top),
                                    static_cast<double>(area.right),
                                    static_cast<double>(area.bottom)});
    return true;
}
