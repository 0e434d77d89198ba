#pragma once

#include "ui/UI_FrameBox.h"

class ImageFrameItemInterface;

// The box of an image frame: red outlines, the image frame's style sheet and tips. Its content
// commands, drops and placement come with the image editing of frames.
class UI_ImageFrameBox : public UI_FrameBox {
public:
    UI_ImageFrameBox(ImageFrameItemInterface& item, UI_ViewDocument& document);
    UI_ImageFrameBox(const UI_ImageFrameBox& other) = default;

    std::unique_ptr<UI_PageItemBox> Clone() const override;
    // FIXME: the frame's title from its image comes with the image editing of frames; until
    // then the item's name.
    void GetTitle(std::string& title) const override;
};
