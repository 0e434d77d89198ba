#pragma once

#include "ui/UI_PageItemBox.h"

#include <string>
#include <string_view>

class ArticleFlowEntryInterface;
class FrameItemInterface;

// The base of the boxes of frames: items that show a story's content (text or an image) in a
// page flow. A frame box is editable by its story's user-changeable flag outside authoring
// mode, lays its story out again on Refresh, and joins or rejoins page flows by name.
class UI_FrameBox : public UI_PageItemBox {
public:
    using UI_PageItemBox::UI_PageItemBox;
    UI_FrameBox(const UI_FrameBox& other) = default;

    bool IsEditable() const override;
    // Lays the story out again (status text 10021 while it runs, 10018 after), then hint 7
    // with this box, and hint 6 when the page count changed.
    void Refresh() override;
    bool RememberFlow() override;
    bool RestoreFlow() override;

    // The item's frame joins the page flow of that name in the page frame holding it (made
    // when absent), at its end; true when the frame already belongs to it.
    bool JoinFlow(std::string_view name);
    // A new flow named by a fresh identifier; the story it leads to becomes user-changeable.
    bool AttachToNewFlow();

    const std::string& RememberedFlowName() const { return rememberedFlow_; }

protected:
    FrameItemInterface* Frame() const;
    ArticleFlowEntryInterface* Content() const;

private:
    std::string rememberedFlow_;
};
