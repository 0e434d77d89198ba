#pragma once

#include "bd/InstructionsPane.h"

#include <cstdint>
#include <string>

class TextBrowser;

// The text browser's pane: the instructions, "n of count" over the book's text frames, and
// Edit Next>, which the browser carries out (it may ask to save the edits first).
class TextInstructionsPane : public InstructionsPane {
public:
    explicit TextInstructionsPane(TextBrowser& browser) : browser_(browser) {}

    bool GetTitle(std::string& out) override;
    bool GetInstructions(std::string& out) override;
    int32_t GetCount() override;
    int32_t GetCurrent() override;
    void Next() override;
    // The thumbnail of the frame being edited, or the area in grey when it cannot be drawn;
    // nothing without a frame. `surface` is a WU_DrawingSurface.
    bool Draw(void* surface, const UT_IntRect& area) override;

private:
    TextBrowser& browser_;
};
