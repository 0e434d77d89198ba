/*
 * Answers zero bounds, clones through the copy constructor that takes the resolver, and reports an
 * empty frame to the renderer unless it stands for the page.
 */
#include "Book/Items/BasicFrameItem.h"

#include "Graphic/PageRenderer.h"

void BasicFrameItem::GetBoundsXYWH(double& x, double& y, double& width, double& height) const {
    x = y = width = height = 0.0;
}

std::unique_ptr<FrameItem> BasicFrameItem::CloneFrame(UT_ReferenceResolver& context) const {
    return std::make_unique<BasicFrameItem>(*this, context);
}

UT_TypedError BasicFrameItem::RenderFrameContents(PageRenderer& renderer) {
    if (!pageBase_) {
        renderer.BasicFrame();
    }
    return UT_TypedError::Ok();
}
