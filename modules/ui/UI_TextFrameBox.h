#pragma once

#include "ui/UI_FrameBox.h"

class TextFrameItemInterface;

// The box of a text frame: blue outlines, the text frame's style sheet and tips. Its content
// commands, drops and default styles come with the text editing of frames.
class UI_TextFrameBox : public UI_FrameBox {
public:
    UI_TextFrameBox(TextFrameItemInterface& item, UI_ViewDocument& document);
    UI_TextFrameBox(const UI_TextFrameBox& other) = default;

    std::unique_ptr<UI_PageItemBox> Clone() const override;
    // FIXME: the frame's title from its story and text comes with the text editing of frames;
    // until then the item's name.
    void GetTitle(std::string& title) const override;
};
