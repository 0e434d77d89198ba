#pragma once

#include "Book/Items/FrameItem.h"

// The frame with no contents of its own that every page holds: the item the root of the page's
// composed frame tree stands for. Drawing it marks the renderer's current output element. It
// tells its position by GetBounds only: GetBoundsXYWH answers zeros, and visitors pass it by.
class BasicFrameItem : public FrameItem {
public:
    static constexpr int32_t kKind = 2;

    BasicFrameItem() = default;
    BasicFrameItem(const BasicFrameItem& source, UT_ReferenceResolver& context)
        : FrameItem(source, context) {}

    int32_t GetKind() const override { return kKind; }
    void GetBoundsXYWH(double& x, double& y, double& width, double& height) const override;
    UT_TypedError Accept(PageItemVisitor&) override { return UT_TypedError::Ok(); }

    std::unique_ptr<FrameItem> CloneFrame(UT_ReferenceResolver& context) const override;
    UT_TypedError RenderFrameContents(PageRenderer& renderer) override;
};
