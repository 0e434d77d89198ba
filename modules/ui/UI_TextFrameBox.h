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
    WU_Pen GetOutlinePen() const override;
    void ShowContextMenu(const UT_IntPoint& screenPoint) override;
    void EditProperties() override;
    uint32_t StyleAspects(int32_t aspect, bool forSheet) const override;
    int32_t SelectTip() const override { return 6; }
    int32_t DoubleClickTip() const override { return 8; }
    int32_t ContextMenuTip() const override { return 10; }
    int32_t DropTip() const override { return 12; }
};
