#pragma once

#include "ui/frame/UI_FrameInfoBar.h"

#include <memory>

class UI_PageItemBox;

// What the frame information bar shows of a page view's box: a copy of the box, its geometry,
// its flags and, for a text or image frame, its page flow by name.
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

private:
    std::unique_ptr<UI_PageItemBox> box_;
};
