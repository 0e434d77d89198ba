/*
 * Gives framed page items their geometry, drawing and storage around one owned shape and a
 * borrowed page flow. Bounds, moves and hit tests go to the shape, while the story and its styles
 * are reached through the page flow, either of which may be missing. Moving or scaling a text
 * frame only marks the story's layout as pending, and UpdateFlowLink later carries it out. Reading
 * picks one of three shape formats by record version and then hands over to the kind's own
 * contents; writing uses the newest format alone.
 */
#include "Book/Items/FrameItem.h"

#include "Book/BookStreamStatus.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/PageFlowEntryInterface.h"
#include "Book/Items/PageItemVisitor.h"
#include "Collections/BinaryStream.h"
#include "Graphic/PageRenderer.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/ShapeError.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Unit/Angle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Tolerance of the quarter boundaries: a turn just short of a quarter counts as the quarter.
constexpr double kQuadrantTolerance = 1e-5;

// The oldest records kept corners in tens of micrometres.
constexpr double kOldestUnitsToMicrometres = 10.0;

// The rectangle spanning two corners, ordered exactly: the tolerant ordering of RealRect keeps
// corners within the tolerance of each other in either order, and a book saved after loading
// such a rectangle would then change on every load.
RealRect Spanning(const RealPoint& p, const RealPoint& q) {
    return RealRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

void SplitXYWH(const RealRect& box, double& x, double& y, double& width, double& height) {
    x = box.min.x;
    y = box.min.y;
    width = box.max.x - box.min.x;
    height = box.max.y - box.min.y;
}

} // namespace

FrameItem::FrameItem() {
    shape_.AssignPointer(new RectangleShape(RealRect(0.0, 0.0, 1000.0, 1000.0)));
}

FrameItem::FrameItem(const FrameItem& source, UT_ReferenceResolver& context)
    : PageItem(source, context), pageFlow_(source.pageFlow_) {
    // A source without a shape gives a copy without one. The holder is not copied, so the new
    // frame starts detached through the member's null default.
    if (source.shape_) {
        shape_.AssignPointer(source.shape_->Clone().release());
    }
}

FrameItem::~FrameItem() = default;

// Geometry ------------------------------------------------------------------------------------

bool FrameItem::Box(Bounds which, RealRect& box) const {
    if (!shape_) {
        return false;
    }
    const RealRect rect = shape_->Bounds();
    // Decoration treats min and max as fixed sides, so the corners are put in exact order before
    // it widens them.
    box = Spanning(rect.min, rect.max);
    if (which == Bounds::Decorated) {
        GetDecoratedBounds(box);
    }
    return true;
}

void FrameItem::GetBounds(RectangleShape& bounds) const {
    RealRect box;
    // Without a shape the caller's rectangle keeps whatever it held before; the three other bounds
    // getters do the same with their outputs.
    if (Box(Bounds::Shape, box)) {
        bounds.SetRect(box);
    }
}

void FrameItem::GetBoundsXYWH(double& x, double& y, double& width, double& height) const {
    RealRect box;
    if (Box(Bounds::Shape, box)) {
        SplitXYWH(box, x, y, width, height);
    }
}

void FrameItem::GetContentBounds(RectangleShape& bounds) const {
    RealRect box;
    if (Box(Bounds::Decorated, box)) {
        bounds.SetRect(box);
    }
}

void FrameItem::GetContentBoundsXYWH(double& x, double& y, double& width, double& height) const {
    RealRect box;
    if (Box(Bounds::Decorated, box)) {
        SplitXYWH(box, x, y, width, height);
    }
}

bool FrameItem::ContainsPoint(const RealPoint& point) const {
    // Tests the shape's bounding rectangle, not its outline, and leaves the frame decoration out.
    return shape_ && shape_->Bounds().Contains(point);
}

bool FrameItem::SetShape(const Shape& shape) {
    if (IsLocked()) {
        return false;
    }
    // The clone is made before the held shape is replaced, so a failed clone leaves the frame as
    // it was.
    std::unique_ptr<Shape> copy = shape.Clone();
    if (copy == nullptr) {
        return false; // a bare shape has no geometry to copy
    }
    shape_.AssignPointer(copy.release());
    return true;
}

bool FrameItem::AdoptShape(std::unique_ptr<Shape> shape) {
    // The argument is owned here even on refusal: a locked frame destroys the shape it was offered
    // on return. A null shape is accepted and leaves the frame without one.
    if (IsLocked()) {
        return false;
    }
    shape_.AssignPointer(shape.release());
    return true;
}

bool FrameItem::Move(const RealVector& offset) {
    if (IsLocked() || !shape_) {
        return false;
    }
    // The shape changes first, so the connections are updated against its new place. The story is
    // only marked here, so several moves in a row can share one layout, run when UpdateFlowLink
    // finds the mark.
    shape_->Move(offset);
    UpdateConnections();
    if (ArticleFlowEntryInterface* flow = HoldsText() ? FindArticleFlow() : nullptr) {
        flow->SetLayoutPending(1);
    }
    return true;
}

bool FrameItem::Scale(const RealPoint& origin, double xFactor, double yFactor) {
    if (IsLocked() || !shape_) {
        return false;
    }
    // Follows the same order as Move: shape, connections, then the pending mark on the story of a
    // text frame.
    shape_->ScaleAbout(origin, xFactor, yFactor);
    UpdateConnections();
    if (ArticleFlowEntryInterface* flow = HoldsText() ? FindArticleFlow() : nullptr) {
        flow->SetLayoutPending(1);
    }
    return true;
}

// A record may store no shape (a null handle); such frames are kept as read, so two of them
// have equal (absent) shapes, and one never equals a frame with a shape.
bool FrameItem::ShapesEqual(const FrameItem& other) const {
    if (!shape_ || !other.shape_) {
        return !shape_ && !other.shape_;
    }
    return shape_->Equals(*other.shape_);
}

void FrameItem::GetDecoratedBounds(RealRect& rect) const {
    const Style* style = GetOwnStyle();
    if (style == nullptr) {
        return;
    }
    double w = 0.0;
    double s = 0.0;
    int16_t mode = 0;
    (void)style->GetMeasure(style_attr::FrameLength1, w);
    (void)style->GetMeasure(style_attr::FrameLength2, s);
    (void)style->GetShort(style_attr::FrameLengthMode, mode);
    // Worked example for mode 0 with w = 10 and s = 5: the rectangle (0, 0)-(100, 50) becomes
    // (-10, -15)-(115, 60). Every side gains w, and the top and right gain s as well. With w and s
    // both 0, modes 0 to 3 change nothing.
    const double x0 = rect.min.x;
    const double y0 = rect.min.y;
    const double x1 = rect.max.x;
    const double y1 = rect.max.y;
    switch (mode) {
    case 0:
        rect.Set(x0 - w, y0 - w - s, x1 + w + s, y1 + w);
        break;
    case 1:
        rect.Set(x0 - w - s, y0 - w - s, x1 + w, y1 + w);
        break;
    case 2:
        rect.Set(x0 - w - s, y0 - w, x1 + w, y1 + w + s);
        break;
    case 3:
        rect.Set(x0 - w, y0 - w, x1 + w + s, y1 + w + s);
        break;
    default:
        rect.Set(0.0, 0.0, 0.0, 0.0);
        break;
    }
}

bool FrameItem::AttachTo(FrameHolder* holder) {
    // The exchange yields the previous holder, so attaching the same holder again answers false.
    // The old holder is neither told nor deleted.
    return std::exchange(holder_, holder) != holder;
}

double FrameItem::GetRotationQuadrant() {
    RefreshArticleStyles();
    double angle = 0.0;
    if (const Style* style = GetOwnStyle()) {
        (void)style->GetReal(style_attr::FrameReal, angle);
    }
    // A turn that is no number cannot be rounded to a quarter; it counts as none.
    angle = std::isfinite(angle) ? Angle::Normalise(angle) : 0.0;
    // Returns the quarter before the first boundary that the angle falls short of. An angle of 2.0
    // passes 1.570796327 but lies below 3.141592654, giving 1.570796327. An angle of 1.57079 is
    // within 1e-5 of the first boundary, so it is not held back to 0 and gives the same quarter.
    // From 4.712378981 upwards no boundary is left and the last quarter is returned.
    for (int quarter = 1; quarter < 4; ++quarter) {
        if (angle < kQuarterTurns[quarter] - kQuadrantTolerance) {
            return kQuarterTurns[quarter - 1];
        }
    }
    return kQuarterTurns[3];
}

// Page flow and story -------------------------------------------------------------------------

int32_t FrameItem::SetPageFlow(PageFlowEntryInterface* pageFlow) {
    // The new flow is in place before the hook runs, so an override of PageFlowChanged already
    // sees it. Entering a first flow, or setting the same one again, reports 0; going from one
    // flow to another or to null reports 1.
    PageFlowEntryInterface* const old = std::exchange(pageFlow_, pageFlow);
    return PageFlowChanged(old != nullptr && old != pageFlow ? 1 : 0);
}

ArticleFlowEntryInterface* FrameItem::FindArticleFlow() const {
    return pageFlow_ != nullptr ? pageFlow_->GetArticleFlow() : nullptr;
}

UT_TypedError FrameItem::UpdateFlowLink() {
    ArticleFlowEntryInterface* flow = FindArticleFlow();
    // Move and Scale leave this mark on text frames. A failed layout is not passed on to the
    // caller.
    if (flow != nullptr && flow->GetLayoutPending() != 0) {
        (void)flow->Relayout();
    }
    return UT_TypedError::Ok();
}

void FrameItem::RefreshArticleStyles(StyleLink link) {
    if (ArticleFlowEntryInterface* flow = FindArticleFlow()) {
        StyleTable* own = link == StyleLink::WithOwnTable ? GetStyleTable() : nullptr;
        (void)flow->RelinkStyleListener(own);
    }
}

const Style* FrameItem::FindStyle(std::string_view name) const {
    if (const ArticleFlowEntryInterface* flow = FindArticleFlow()) {
        if (const Style* style = flow->FindStyle(name)) {
            return style;
        }
    }
    const StyleTable* own = GetStyleTable();
    return own != nullptr ? own->FindStyle(name) : nullptr;
}

UT_TypedError FrameItem::BeginRender() {
    RefreshArticleStyles();
    return UT_TypedError::Ok();
}

std::unique_ptr<PageItem> FrameItem::NewItemCopy(UT_ReferenceResolver& context) const {
    std::unique_ptr<FrameItem> copy = CloneFrame(context);
    // The copy constructor carries the source's page flow over, so it is dropped here. Going
    // through SetPageFlow also lets the copy's PageFlowChanged run, with 1 if the source was in a
    // flow.
    if (copy != nullptr) {
        (void)copy->SetPageFlow(nullptr);
    }
    return copy;
}

bool FrameItem::Visit(ItemHierarchyVisitor& visitor) {
    // The visitor gets the frame only after the base visit has answered true; a false there ends
    // the visit.
    return PageItem::Visit(visitor) && visitor.VisitFrameItem(*this);
}

// Drawing -------------------------------------------------------------------------------------

UT_TypedError FrameItem::RenderContents(PageRenderer& renderer) {
    const Style* style = GetOwnStyle();
    if (style != nullptr && shape_) {
        // Starts at 1 and the lookup's result is tested as well, so a style that does not give the
        // attribute still has its outline drawn. Without any style the outline is skipped, but the
        // contents are drawn.
        int16_t outline = 1;
        // Attribute 776 at 0 turns the frame's outline and fill off, never its contents.
        if (!style->GetShort(style_attr::PaletteColoursOn, outline) || outline != 0) {
            renderer.DrawShape(*shape_, style);
        }
    }
    // The status is held back until EndFrame has run, so a frame whose contents fail is still
    // ended. EndFrame may receive a null style.
    const UT_TypedError status = RenderFrameContents(renderer);
    if (shape_) {
        renderer.EndFrame(*shape_, style);
    }
    return status;
}

// Stored form ---------------------------------------------------------------------------------

UT_TypedError FrameItem::ReadContents(coll::BinaryInStream& in) {
    // The tests must run from newest to oldest, because a 1.6 record also passes the test for 1.3.
    UT_TypedError status = VersionAtLeast(1, 6)   ? ReadShape(in)
                           : VersionAtLeast(1, 3) ? ReadShapeOfKind(in)
                                                  : ReadOldestShape(in);
    if (!status.IsOk()) {
        return status;
    }
    if (VersionAtLeast(1, 8) && !VersionAtLeast(1, 13)) {
        // The value is dropped, but it has to be read: otherwise the kind's contents would start
        // at the angle.
        double unused = 0.0;
        ReadAngle(in, unused);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
    }
    return ReadFrameContents(in);
}

UT_TypedError FrameItem::WriteContents(coll::BinaryOutStream& out, bool inPlace) {
    const UT_TypedError status = shape_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    return WriteFrameContents(out, inPlace);
}

UT_TypedError FrameItem::ReadShape(coll::BinaryInStream& in) {
    // Read apart so that a failed record leaves the frame's shape as it was.
    VirtualInlineRef<Shape> stored;
    const UT_TypedError status = stored.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    if (stored.HoldsInline()) {
        shape_.AssignPointer(stored.Get());
    } else {
        shape_ = stored;
    }
    return UT_TypedError::Ok();
}

UT_TypedError FrameItem::ReadShapeOfKind(coll::BinaryInStream& in) {
    int32_t kind = 0;
    in.Get(kind);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    // The shape held now reads its own data when it is of the stored kind; a kind the shape
    // factory cannot make fails the record.
    std::unique_ptr<Shape> made;
    if (!shape_ || shape_->Kind() != kind) {
        // The kinds must be registered before the factory is asked for one. A newly made shape
        // replaces the held one only after its data was read, and is destroyed if that fails.
        RegisterShapeKinds();
        made = ShapeFactory::Shared().Create(kind);
        if (made == nullptr) {
            return ShapeError(ShapeError::GeometryFailed);
        }
    }
    Shape& target = made != nullptr ? *made : *shape_;
    const UT_TypedError status = target.Read(in);
    if (!status.IsOk()) {
        return status;
    }
    if (made != nullptr) {
        shape_.AssignPointer(made.release());
    }
    return UT_TypedError::Ok();
}

UT_TypedError FrameItem::ReadOldestShape(coll::BinaryInStream& in) {
    int32_t unused = 0;
    double d[4] = {};
    in.Get(unused);
    in.Get(d, 4);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    // Stored corners (30, 5) and (10, 20) become (300, 50) and (100, 200), which Spanning orders
    // into the rectangle (100, 50)-(300, 200).
    const RealPoint p(d[0] * kOldestUnitsToMicrometres, d[1] * kOldestUnitsToMicrometres);
    const RealPoint q(d[2] * kOldestUnitsToMicrometres, d[3] * kOldestUnitsToMicrometres);
    // Checked after scaling, so a corner that overflows in the multiplication fails the record
    // too.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) {
        return ShapeError(ShapeError::GeometryFailed);
    }
    shape_.AssignPointer(new RectangleShape(Spanning(p, q)));
    return UT_TypedError::Ok();
}
