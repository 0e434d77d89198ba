#pragma once

#include "Book/Items/FrameItem.h"
#include "Book/Items/ImageFrameItemInterface.h"

#include <string_view>

class Image;

// A frame that shows the image of its story. The article flow the frame reaches through its
// page flow owns the image and places it into each image frame of its chain; the frame only
// points at it. How the picture sits in the frame is the placement of the item's style
// (attribute 1282).
//
// Contents stored after the shape: nothing. Records before 1.7 held the placement (after, before
// 1.4, an image file name, which is dropped unread by anything: the image belongs to the story);
// reading them moves the placement into the item's style, making a style named
// "_Page Item Style" in the item's own table when the item has no style.
class ImageFrameItem : public FrameItem, public virtual ImageFrameItemInterface {
public:
    static constexpr int32_t kKind = 3;
    static constexpr std::string_view kPageItemStyleName = "_Page Item Style";

    ImageFrameItem() = default;
    // The copy shows the same image, still not owning it.
    ImageFrameItem(const ImageFrameItem& source, UT_ReferenceResolver& context)
        : FrameItem(source, context), shownImage_(source.shownImage_) {}

    // ImageFrameItemInterface
    bool GetPlacement(PlacementGeometry& out) const override;
    UT_TypedError FitImage(double width, double height, RectangleShape& source,
                           RectangleShape& destination, Shape*& frameShape, int32_t flag) override;

    // PageItemInterface
    int32_t GetKind() const override { return kKind; }
    bool IsImageFrame() const override { return true; }
    // Hands the file to the frame's story; without one a plain failure (type 1).
    UT_TypedError ImageFrameRequest(const FileName& image) override;
    UT_TypedError Accept(PageItemVisitor& visitor) override;

    // PageItem hooks
    // The image goes too: a frame its page no longer shows is out of its story's reach, and
    // the story may free the image while the frame is kept.
    void ClearContents() override;
    // Same kind, equal shapes, the same image object (or none) and placements that agree.
    bool IsEqual(const PageItem& other) const override;

    // Frame hooks
    std::unique_ptr<FrameItem> CloneFrame(UT_ReferenceResolver& context) const override;
    UT_TypedError ReadFrameContents(coll::BinaryInStream& in) override;
    // Leaving a page flow drops the old story's image.
    int32_t PageFlowChanged(int32_t changed) override;
    // Draws the image fitted into the frame and clipped by its shape; nothing (and success)
    // when there is no image or it cannot be loaded.
    UT_TypedError RenderFrameContents(PageRenderer& renderer) override;

    // Set by the article flow for each image frame of its chain; null clears it.
    UT_TypedError SetShownImage(Image* image);
    // The image set, while the frame's story still holds it: a frame its story's layout no
    // longer reaches (left in a page flow of pages taken out and put back, say) is not told
    // when the story lets the image go, and must not draw it after.
    Image* GetShownImage() const;

private:
    // The placement of an old record goes into the item's style.
    void MovePlacementIntoStyle(const PlacementGeometry& placement);

    Image* shownImage_ = nullptr;
};
