#pragma once

#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItem.h"
#include "PersistentStorage/PersistentRef.h"
#include "Shape/Shape.h"

#include <cstdint>
#include <memory>

// The common base of the framed items (text frame 1, basic frame 2, image frame 3): a page item
// whose outline is a shape and whose contents come from the story of the page flow it belongs
// to. Geometry is the shape's; drawing is the shape (when the item's style says so), then the
// kind's contents, then the end of the frame.
//
// Stored form (the item's contents inside its "PageItem" record): the shape handle as a
// versioned record, then the kind's contents. Records older than 1.6 hold the shape
// differently: 1.3 to 1.5 a shape kind (int32) and the shape's geometry; before 1.3 an unused
// int32 and two corners in tens of micrometres (four doubles). Records 1.8 to 1.12 hold an
// unused angle after the shape.
//
// A locked frame keeps its shape: SetShape, AdoptShape, Move and Scale refuse.
class FrameItem : public PageItem, public virtual FrameItemInterface {
public:
    // The four quarter turns GetRotationQuadrant answers.
    static constexpr double kQuarterTurns[4] = {0.0, 1.570796327, 3.141592654, 4.712388981};

    ~FrameItem() override;

    // FrameItemInterface
    ArticleFlowEntryInterface* GetArticleFlow() const override { return FindArticleFlow(); }
    PageFlowEntryInterface* GetPageFlow() const override { return pageFlow_; }
    double GetRotationQuadrant() override;
    bool AttachTo(FrameHolder* holder) override;
    FrameHolder* GetHolder() const override { return holder_; }

    // PageItemInterface
    bool IsFrame() const override { return true; }
    UT_TypedError BeginRender() override;
    FrameItem* GetFrameItem() override { return this; }
    void GetBounds(RectangleShape& bounds) const override;
    void GetBoundsXYWH(double& x, double& y, double& width, double& height) const override;
    void GetContentBounds(RectangleShape& bounds) const override;
    void GetContentBoundsXYWH(double& x, double& y, double& width, double& height) const override;
    bool ContainsPoint(const RealPoint& point) const override;
    bool SetShape(const Shape& shape) override;
    bool AdoptShape(std::unique_ptr<Shape> shape) override;
    bool Move(const RealVector& offset) override;
    bool Scale(const RealPoint& origin, double xFactor, double yFactor) override;

    // PageItem hooks
    // A copy that starts outside every page flow.
    std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const override;
    // The article flow's table first, then the item's own; never the book's.
    const Style* FindStyle(std::string_view name) const override;
    bool Visit(ItemHierarchyVisitor& visitor) override;
    UT_TypedError ReadContents(coll::BinaryInStream& in) override;
    UT_TypedError WriteContents(coll::BinaryOutStream& out, bool inPlace) override;
    UT_TypedError RenderContents(PageRenderer& renderer) override;

    // Frame hooks
    // Set by the page flow that takes the frame in (itself) or lets it go (null); tells the
    // kind through PageFlowChanged whether the frame left another page flow.
    virtual int32_t SetPageFlow(PageFlowEntryInterface* pageFlow);
    virtual void Relayout() {}
    virtual bool HoldsText() const { return false; }
    virtual std::unique_ptr<FrameItem> CloneFrame(UT_ReferenceResolver& context) const = 0;
    virtual UT_TypedError ReadFrameContents(coll::BinaryInStream&) { return UT_TypedError::Ok(); }
    virtual UT_TypedError WriteFrameContents(coll::BinaryOutStream&, bool) {
        return UT_TypedError::Ok();
    }
    // `changed` is 1 when the frame left a page flow for another or for none.
    virtual int32_t PageFlowChanged(int32_t changed) { return changed; }
    virtual UT_TypedError RenderFrameContents(PageRenderer& renderer) = 0;

    // The frame's shape; null only after a record stored no shape or AdoptShape took none.
    Shape* GetShape() const { return shape_.Get(); }
    ArticleFlowEntryInterface* FindArticleFlow() const;
    // Brings the frame's link to its story's content up to date: a story whose layout waits is
    // laid out now, so that what is read from the frame is what it shows. Always success.
    UT_TypedError UpdateFlowLink();
    // Lets the article flow's table search the item's own table (WithOwnTable) or only unlinks
    // it (WithoutOwnTable); nothing without an article flow.
    enum class StyleLink { WithOwnTable, WithoutOwnTable };
    void RefreshArticleStyles(StyleLink link = StyleLink::WithOwnTable);
    bool ShapesEqual(const FrameItem& other) const;
    // Widens the rectangle by the frame decoration of the item's style: the width of attribute
    // 1284 on every side, and the shadow of attribute 1286 on the two sides attribute 1288
    // selects (0 right and top, 1 left and top, 2 left and bottom, 3 right and bottom); any
    // other selection empties the rectangle to (0, 0, 0, 0). Without a style it stays.
    void GetDecoratedBounds(RealRect& rect) const;

protected:
    // A new frame is the rectangle (0, 0)-(1000, 1000).
    FrameItem();
    // The shape is cloned; the page flow is copied.
    FrameItem(const FrameItem& source, UT_ReferenceResolver& context);

private:
    enum class Bounds { Shape, Decorated };
    // The bounds of the shape, or decorated; false, leaving `box`, without a shape.
    bool Box(Bounds which, RealRect& box) const;
    [[nodiscard]] UT_TypedError ReadShape(coll::BinaryInStream& in);
    [[nodiscard]] UT_TypedError ReadShapeOfKind(coll::BinaryInStream& in);
    [[nodiscard]] UT_TypedError ReadOldestShape(coll::BinaryInStream& in);

    VirtualInlineRef<Shape> shape_;
    PageFlowEntryInterface* pageFlow_ = nullptr;
    FrameHolder* holder_ = nullptr;
};
