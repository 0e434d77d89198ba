#pragma once

#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItemRefTraits.h"
#include "PersistentStorage/PersistentRef.h"
#include "Shape/ItemRegion.h"
#include "Shape/ShapeOutline.h"
#include "Typesetter/TypesetRegion.h"

#include <memory>

class FrameItem;
class PageItem;
class TextFrameItemInterface;

// One frame of a page flow, as the typesetting engines see it: the frame's bounds, its area
// for cutting lines and the line path along its first edge, and the start and end of the text
// laid into it (held by a text frame; other frames hold none).
//
// The line path is chosen by the frame's turn: an unturned frame is set from its top edge
// downwards, a frame turned by a quarter from its left edge rightwards, by a half from its
// bottom edge upwards, by three quarters from its right edge leftwards. The area is the frame's
// rectangle less the bounds of the segment's run-around items.
//
// The segment counts the frame's page item but never owns it (the page frame's item list
// does). Stored form: the frame reference (versioned), then the run-around item list
// (versioned). The area and the path are not stored: Prepare makes them again.
class FlowSegment : public PersistentObject, public TypesetRegion {
public:
    FlowSegment();
    explicit FlowSegment(FrameItem& frame);
    // The frame reference takes the copy of the source's frame made by the same copy (now or
    // when that copy registers); the item list is copied; no area.
    FlowSegment(const FlowSegment& source, UT_ReferenceResolver& context);
    ~FlowSegment() override;

    // Persistent
    // Fails with BookError NoFrame when the stored reference leads to no framed item.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // The frame of the segment's page item; null without one.
    FrameItem* GetFrameInterface() const;
    PageItem* GetItem() const { return frame_.Get(); }
    // Items the text runs around: their bounds are cut out of the area.
    ListPageItems& RunAroundItems() { return items_; }
    const ListPageItems& RunAroundItems() const { return items_; }
    const PathOutline& LinePath() const { return path_; }

    // TypesetRegion
    bool CanContinue() const override { return true; }
    RealRect GetBounds() const override;
    // Prepares first when there is no area yet.
    std::unique_ptr<OutlineVector> LineOutlines(double along, double down) override;
    void Prepare() override;
    int32_t GetGroupNumber() const override { return 0; }
    void SetTextStart(const TextPosition& position) override;
    // An invalid position empties the frame's range.
    void SetTextEnd(const TextPosition& position) override;
    TextPosition GetTextStart() const override;
    TextPosition GetTextEnd() const override;
    double GetFrameAngle() const override;

private:
    TextFrameItemInterface* TextFrame() const;

    VirtualRef<PageItem> frame_;
    ListPageItems items_;
    PathOutline path_;
    std::unique_ptr<ItemRegion> region_;
};
