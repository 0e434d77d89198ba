/*
 * Gives a shape item its box behaviour: fitting the shape to new bounds, choosing title and menu,
 * and opening the style sheet. Most methods read the item's current shape afresh and branch on its
 * kind, with lines treated apart from the rest. SetBounds builds a new shape of the same kind
 * through FitShape and hands it to the item, so the current shape is never edited in place. The
 * page index of the style sheet is shared by all shape boxes.
 */
#include "ui/document/UI_ShapeBox.h"

#include "ui/document/UI_ViewDocument.h"

#include "Book/Items/ItemSubInterfaceRef.h"
#include "Book/Items/ShapeItemInterface.h"
#include "Graphic/SmallGraphicValues.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_Messages.h"

#include <cmath>

namespace {

constexpr uint32_t kLineTitle = 5068;
constexpr uint32_t kCircleTitle = 5069;
constexpr uint32_t kShapeTitle = 5070;
constexpr uint32_t kShapeStyleCaption = 10074;
constexpr uint32_t kShapeMenu = 203;

// One page index for the line and the shape sheets.
int32_t rememberedShapePage = 0;

bool Near(double a, double b) {
    return std::abs(a - b) <= kGeometryTolerance;
}

// The axis on which the centre moved decides the size, and the width wins when both did. For a
// circle at (50, 50) with radius 50 and a rectangle (0, 0) to (120, 100), only x moved, so the
// result is centred at (60, 50) with radius 60. With (0, 0) to (120, 140) both moved: the radius
// is again 60, and the centre (60, 80) keeps the circle against the max y edge.
std::unique_ptr<Shape> FitCircle(const CircleShape& circle, const RealRect& r) {
    const RealPoint centre = circle.Centre();
    const bool xMoved = std::abs(centre.x - (r.min.x + r.max.x) / 2) > kGeometryTolerance;
    const bool yMoved = std::abs(centre.y - (r.min.y + r.max.y) / 2) > kGeometryTolerance;
    if (xMoved) {
        const double radius = (r.max.x - r.min.x) / 2;
        const double y = yMoved ? r.max.y - radius : centre.y;
        return std::make_unique<CircleShape>(RealPoint(r.max.x - radius, y), radius);
    }
    // Only y moved: the height gives the diameter and x stays as it was.
    if (yMoved) {
        const double radius = (r.max.y - r.min.y) / 2;
        return std::make_unique<CircleShape>(RealPoint(centre.x, r.max.y - radius), radius);
    }
    return std::make_unique<CircleShape>(centre, circle.Radius());
}

// Keeps the line's direction class: vertical, horizontal or one of the two diagonals. The vertical
// test comes first, so a line shorter than the tolerance both ways counts as vertical. A vertical
// line goes to the rectangle's min x edge and a horizontal one to its min y edge.
std::unique_ptr<Shape> FitLine(const LineShape& line, const RealRect& r) {
    const RealRect bounds = line.Bounds();
    if (Near(bounds.min.x, bounds.max.x)) {
        return std::make_unique<LineShape>(r.min, RealPoint(r.min.x, r.max.y));
    }
    if (Near(bounds.min.y, bounds.max.y)) {
        return std::make_unique<LineShape>(r.min, RealPoint(r.max.x, r.min.y));
    }
    // A line whose ends are not the bounds' first corner runs along the other diagonal.
    if (!(bounds.min == line.First()) && !(bounds.min == line.Second())) {
        // For example, a line from (0, 10) to (10, 0) has the bounds corner (0, 0), which is
        // neither end. Fitted to (0, 0) to (20, 30) it runs from (0, 30) to (20, 0).
        return std::make_unique<LineShape>(RealPoint(r.min.x, r.max.y),
                                           RealPoint(r.max.x, r.min.y));
    }
    return std::make_unique<LineShape>(r.min, r.max);
}

} // namespace

UI_ShapeBox::UI_ShapeBox(ShapeItemInterface& item, UI_ViewDocument& document)
    : UI_PageItemBox(item, document) {}

ShapeItemInterface* UI_ShapeBox::ShapeHolder() const {
    return ItemSubInterfaceRef<ShapeItemInterface>(&Item()).Get();
}

const Shape* UI_ShapeBox::CurrentShape() const {
    const ShapeItemInterface* holder = ShapeHolder();
    return holder != nullptr ? holder->GetShape() : nullptr;
}

std::unique_ptr<UI_PageItemBox> UI_ShapeBox::Clone() const {
    return std::make_unique<UI_ShapeBox>(*this);
}

// The casts rely on Kind() naming the real class of the shape. The caller owns the result; a kind
// without a fitting rule gives null, which SetBounds turns into false.
std::unique_ptr<Shape> UI_ShapeBox::FitShape(const Shape& current, const RectangleShape& rect) {
    const RealRect& r = rect.Rect();
    switch (current.Kind()) {
    case Shape::Circle:
        return FitCircle(static_cast<const CircleShape&>(current), r);
    case Shape::Line:
        return FitLine(static_cast<const LineShape&>(current), r);
    case Shape::Rectangle:
        return std::make_unique<RectangleShape>(rect);
    case Shape::Ellipse:
        // The ellipse that fills the rectangle.
        return std::make_unique<EllipseShape>(
            RealPoint((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2), (r.max.x - r.min.x) / 2,
            (r.max.y - r.min.y) / 2);
    default:
        return nullptr;
    }
}

// False when the item has no shape, its kind cannot be fitted, or the item refuses the new shape.
// `current` is read only before AdoptShape, which may replace it.
bool UI_ShapeBox::SetBounds(const RectangleShape& rect) {
    ShapeItemInterface* holder = ShapeHolder();
    const Shape* current = holder != nullptr ? holder->GetShape() : nullptr;
    if (current == nullptr) {
        return false;
    }
    std::unique_ptr<Shape> fitted = FitShape(*current, rect);
    return fitted != nullptr && holder->AdoptShape(std::move(fitted));
}

void UI_ShapeBox::GetTitle(std::string& title) const {
    const Shape* shape = CurrentShape();
    // An item without a shape is treated as Bare and so gets the general shape title, as
    // rectangles and ellipses do.
    const int32_t kind = shape != nullptr ? shape->Kind() : Shape::Bare;
    const uint32_t id = kind == Shape::Circle ? kCircleTitle
                        : kind == Shape::Line ? kLineTitle
                                              : kShapeTitle;
    title = FormatResourceString(id).value_or(std::string());
}

void UI_ShapeBox::ShowContextMenu(const UT_IntPoint& screenPoint) {
    if (Document().IsAuthoring()) {
        ShowMenu(screenPoint, kShapeMenu);
    }
}

void UI_ShapeBox::EditProperties() {
    const Shape* shape = CurrentShape();
    const bool line = shape != nullptr && shape->Kind() == Shape::Line;
    RunStyleSheet(line ? UI_StyleSheetKind::Line : UI_StyleSheetKind::Shape, kShapeStyleCaption,
                  style_attr::ThirdColour, style_attr::ThirdTint, rememberedShapePage);
}

// The third colour is set to a default reference rather than removed, so the style still carries
// that attribute; the other three are taken out.
void UI_ShapeBox::InitItemStyle(Style& style) const {
    style.SetPaletteColour(style_attr::ThirdColour, PaletteColourRef());
    for (uint32_t id : {style_attr::SecondColour, style_attr::ThirdTint, style_attr::SecondTint}) {
        style.RemoveAttribute(id);
    }
}

// Aspect 0 answers 0 for every shape. Otherwise a line gets 0x300, which is 0x380 without the 0x80
// bit, and an item without a shape gets the full 0x380. The second argument has no effect here.
uint32_t UI_ShapeBox::StyleAspects(int32_t aspect, bool) const {
    if (aspect == 0) {
        return 0;
    }
    const Shape* shape = CurrentShape();
    return shape != nullptr && shape->Kind() == Shape::Line ? 0x300 : 0x380;
}
