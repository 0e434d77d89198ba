/*
 * Frames the geometry hooks that each kind overrides with common reading, writing and copying.
 * Read and Write handle geometry alone, while WriteWithKind puts the kind first so that
 * ReadWithKind can have the factory make a matching shape to fill.
 */
#include "Shape/Shape.h"

#include "Collections/BinaryStream.h"
#include "Shape/ShapeError.h"
#include "Shape/ShapeKinds.h"

Shape::Shape(const Shape& source, UT_ReferenceResolver& resolver) : Shape(source) {
    RecordCopyOf(source, resolver);
}

std::unique_ptr<Shape> Shape::Copy(UT_ReferenceResolver& resolver) const {
    std::unique_ptr<Shape> copy = Clone();
    // The base Clone gives null. The fallback constructor records the copy itself, so only a
    // cloned shape needs the separate call below.
    if (copy == nullptr) {
        return std::make_unique<Shape>(*this, resolver);
    }
    copy->RecordCopyOf(*this, resolver);
    return copy;
}

UT_TypedError Shape::Read(coll::BinaryInStream& in) {
    if (!ReadGeometry(in)) {
        return ShapeError(ShapeError::GeometryFailed);
    }
    return UT_TypedError::Ok();
}

UT_TypedError Shape::Write(coll::BinaryOutStream& out, bool) {
    if (!WriteGeometry(out)) {
        return ShapeError(ShapeError::GeometryFailed);
    }
    return UT_TypedError::Ok();
}

void Shape::CopyRect(const RealRect& rect) {
    if (auto* rectangle = dynamic_cast<RectangleShape*>(this)) {
        rectangle->SetRect(rect);
    }
}

UT_TypedError Shape::WriteWithKind(coll::BinaryOutStream& out) const {
    out.Put<int32_t>(kind_);
    if (!WriteGeometry(out)) {
        return ShapeError(ShapeError::GeometryFailed);
    }
    return UT_TypedError::Ok();
}

UT_TypedError Shape::ReadWithKind(coll::BinaryInStream& in, std::unique_ptr<Shape>& shape) {
    // Emptied first, so every failure leaves the caller without a shape.
    shape.reset();
    int32_t kind = 0;
    in.Get(kind);
    RegisterShapeKinds();
    // The stream is tested first, so a kind that could not be read never reaches the factory.
    std::unique_ptr<Shape> made = in ? ShapeFactory::Shared().Create(kind) : nullptr;
    if (made == nullptr || !made->ReadGeometry(in)) {
        return ShapeError(ShapeError::GeometryFailed);
    }
    // Handed over only once the geometry is complete.
    shape = std::move(made);
    return UT_TypedError::Ok();
}

namespace {

template <class Kind>
std::unique_ptr<Shape> MakeDefault(int32_t) {
    return std::make_unique<Kind>();
}

} // namespace

void RegisterShapeKinds() {
    auto& factory = ShapeFactory::Shared();
    // The ellipse is registered last, so finding it means the other three were set before it.
    if (factory.HasCreator(Shape::Ellipse)) {
        return;
    }
    (void)factory.SetCreator(Shape::Rectangle, &MakeDefault<RectangleShape>);
    (void)factory.SetCreator(Shape::Circle, &MakeDefault<CircleShape>);
    (void)factory.SetCreator(Shape::Line, &MakeDefault<LineShape>);
    (void)factory.SetCreator(Shape::Ellipse, &MakeDefault<EllipseShape>);
}
