#include "Book/Items/ImageFrameItem.h"

#include "Book/BookStreamStatus.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/PageItemVisitor.h"
#include "Collections/BinaryStream.h"
#include "FileStorage/FileNameRecord.h"
#include "Graphic/Image.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/ShapeKinds.h"
#include "Style/PlacementGeometry.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"

#include <cmath>

namespace {

// The plain failure of a request the frame cannot pass on.
constexpr int32_t kRequestRefused = 1;

// A natural size the fit can divide by: some extent, and a number.
bool HasExtent(double length) {
    return std::isfinite(length) && length > kGeometryTolerance;
}

} // namespace

bool ImageFrameItem::GetPlacement(PlacementGeometry& out) const {
    const Style* style = GetOwnStyle();
    return style != nullptr && style->GetPlacement(style_attr::ContentPlacement, out);
}

UT_TypedError ImageFrameItem::FitImage(double width, double height, RectangleShape& source,
                                       RectangleShape& destination, Shape*& frameShape,
                                       int32_t flag) {
    frameShape = GetShape();
    RectangleShape bounds;
    GetBounds(bounds);
    PlacementGeometry placement;
    (void)GetPlacement(placement);
    placement.Fit(width, height, bounds, source, destination, flag != 0);
    return UT_TypedError::Ok();
}

UT_TypedError ImageFrameItem::ImageFrameRequest(const FileName& image) {
    ArticleFlowEntryInterface* flow = FindArticleFlow();
    return flow != nullptr ? flow->SetImageFile(image) : UT_TypedError(kRequestRefused);
}

UT_TypedError ImageFrameItem::Accept(PageItemVisitor& visitor) {
    (void)visitor.VisitImageFrame(*this);
    return UT_TypedError::Ok();
}

void ImageFrameItem::ClearContents() {
    RefreshArticleStyles(StyleLink::WithoutOwnTable);
    shownImage_ = nullptr;
}

bool ImageFrameItem::IsEqual(const PageItem& other) const {
    const auto* image = dynamic_cast<const ImageFrameItem*>(&other);
    if (image == nullptr || other.GetKind() != kKind || !ShapesEqual(*image) ||
        GetShownImage() != image->GetShownImage()) {
        return false;
    }
    PlacementGeometry mine;
    PlacementGeometry theirs;
    (void)GetPlacement(mine);
    (void)image->GetPlacement(theirs);
    return PlacementGeometry::Equal(mine, theirs);
}

std::unique_ptr<FrameItem> ImageFrameItem::CloneFrame(UT_ReferenceResolver& context) const {
    return std::make_unique<ImageFrameItem>(*this, context);
}

UT_TypedError ImageFrameItem::ReadFrameContents(coll::BinaryInStream& in) {
    if (!VersionAtLeast(1, 4)) {
        // The file of the image the frame once named; the story owns the image now.
        FileName dropped;
        ReadFileNameParts(in, dropped);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
    }
    if (!VersionAtLeast(1, 7)) {
        PlacementGeometry placement;
        ReadPlacementRecord(in, placement);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
        MovePlacementIntoStyle(placement);
    }
    return UT_TypedError::Ok();
}

void ImageFrameItem::MovePlacementIntoStyle(const PlacementGeometry& placement) {
    // The style found by the item's name, taken from the table that holds it to be changed.
    const Style* found = GetOwnStyle();
    Style* style = found != nullptr && found->GetTable() != nullptr
                       ? found->GetTable()->FindOwnStyle(found->GetName())
                       : nullptr;
    if (style == nullptr) {
        style = EnsureStyleTable().Styles().Insert(
            std::make_unique<Style>(kPageItemStyleName, nullptr, ""));
        SetName(kPageItemStyleName);
    }
    style->SetPlacement(style_attr::ContentPlacement, placement);
}

int32_t ImageFrameItem::PageFlowChanged(int32_t changed) {
    if (changed != 0) {
        shownImage_ = nullptr;
    }
    return changed;
}

UT_TypedError ImageFrameItem::SetShownImage(Image* image) {
    shownImage_ = image;
    return UT_TypedError::Ok();
}

Image* ImageFrameItem::GetShownImage() const {
    const ArticleFlowEntryInterface* story = GetArticleFlow();
    if (story != nullptr && story->GetImage() != shownImage_) {
        return nullptr;
    }
    return shownImage_;
}

UT_TypedError ImageFrameItem::RenderFrameContents(PageRenderer& renderer) {
    Image* const image = GetShownImage();
    if (image == nullptr || image->Load() == 0) {
        return UT_TypedError::Ok();
    }
    double width = image->Width();
    double height = image->Height();
    // A cropped picture is fitted by the part it shows: the drawing starts at the crop's corner,
    // so the crop's size, not the whole picture's, is what fills the frame.
    const RealRect& crop = image->Link().Target().Rect();
    if (HasExtent(crop.max.x - crop.min.x) && HasExtent(crop.max.y - crop.min.y)) {
        width = crop.max.x - crop.min.x;
        height = crop.max.y - crop.min.y;
    }
    // A picture without a size of its own is fitted as if it had the frame's.
    if (!HasExtent(width) || !HasExtent(height)) {
        double x = 0.0;
        double y = 0.0;
        FrameItem::GetBoundsXYWH(x, y, width, height);
    }
    RectangleShape source;
    RectangleShape destination;
    Shape* frameShape = nullptr;
    (void)FitImage(width, height, source, destination, frameShape, image->Link().Quality());
    // The picture's own look (its soft edge, its tint) is the style named like the image.
    const std::string& name = image->Name();
    const Style* style = name.empty() ? nullptr : FindStyle(name);
    (void)image->Draw(destination, source, frameShape, renderer, style);
    return UT_TypedError::Ok();
}
