#pragma once

#include "Book/Items/FrameItem.h"

// The frame with no contents of its own that every page holds: the item the root of the page's
// composed frame tree stands for. Drawing it tells the renderer that an empty frame is drawn
// (a screen shows a mark there), except for the page's own base frame, which stands for the
// page and draws nothing. It tells its position by GetBounds only: GetBoundsXYWH answers zeros,
// and visitors pass it by.
class BasicFrameItem : public FrameItem {
public:
    static constexpr int32_t kKind = 2;
    struct PageBase {};

    BasicFrameItem() = default;
    explicit BasicFrameItem(PageBase) : pageBase_(true) {}
    BasicFrameItem(const BasicFrameItem& source, UT_ReferenceResolver& context)
        : FrameItem(source, context), pageBase_(source.pageBase_) {}

    int32_t GetKind() const override { return kKind; }
    void GetBoundsXYWH(double& x, double& y, double& width, double& height) const override;
    UT_TypedError Accept(PageItemVisitor&) override { return UT_TypedError::Ok(); }

    std::unique_ptr<FrameItem> CloneFrame(UT_ReferenceResolver& context) const override;
    UT_TypedError RenderFrameContents(PageRenderer& renderer) override;

private:
    bool pageBase_ = false;
};
