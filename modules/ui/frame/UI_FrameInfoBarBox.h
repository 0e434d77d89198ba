#pragma once

#include "ui/frame/UI_FrameInfoBar.h"

#include <memory>
#include <string>
#include <vector>

class ArticleFlowEntryInterface;
class UI_PageItemBox;

// What the frame information bar shows of a page view's box: a copy of the box, its geometry,
// its flags and, for a text or image frame, its page flow by name, the other flows of its page
// and its story's switches.
class UI_FrameInfoBarBox : public UI_FrameInfoBox {
public:
    // A copy of `box` (its clone).
    explicit UI_FrameInfoBarBox(const UI_PageItemBox& box);
    ~UI_FrameInfoBarBox() override;

    std::unique_ptr<UI_FrameInfoBox> Clone() const override;
    const void* Item() const override;
    Bounds GetBounds() const override;
    void SetBounds(const Bounds& bounds) override;
    bool IsLocked() const override;
    void SetLocked(bool locked) override;
    bool SecondItemFlag() const override;
    void SetSecondItemFlag(bool on) override;
    void UpdateViews() override;
    void Refresh() override;
    FrameKind Kind() const override;
    bool HasFlow() const override;
    std::string FlowName() const override;
    bool JoinFlow(std::string_view name) override;
    // The two switches of the frame's story: its pages added for overflowing text, and its
    // taking over of content (read only).
    bool FirstFlowFlag() const override;
    bool SecondFlowFlag() const override;
    void SetFirstFlowFlag(bool on) override;
    // The page flows of the frame's page frame that run this kind of frame: those whose first
    // frame is of the kind, or whose story runs through frames of the kind.
    std::vector<std::string> PageFlowNames() const override;

private:
    ArticleFlowEntryInterface* Story() const;

    std::unique_ptr<UI_PageItemBox> box_;
};
