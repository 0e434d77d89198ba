// Reads stored page items from arbitrary bytes. The first byte picks the input (its value
// modulo 5):
//   0 a "PageItem" record, then connections of that item from the rest;
//   1 page-item references that may hold their item inline (made by kind through the factory);
//   2 connection records between two registered items, which then follow each other;
//   3 page placements;
//   4 an item of the kind in the next byte (modulo 8) made through the factory, then its
//     record; an image frame then shows a picture whose natural size is the next two doubles.
// Readers must only ever return a status: no crash, no read out of bounds, no allocation beyond
// the input, and nothing left alive. An item that reads must write, read back and write again
// to the same bytes.

#include "Book/Items/FrameItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/PagePlacement.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/Image.h"
#include "Graphic/ImageFileHandler.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Shape/Shape.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kRounds = 8;

// A picture of a given size that needs no file.
class PictureHandler : public ImageFileHandler {
public:
    PictureHandler(double width, double height) : width_(width), height_(height) {}
    int32_t TypeId() const override { return static_cast<int32_t>(ImageHandlerType::ImageSource); }
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override {
        a = b = 0;
        width = width_;
        height = height_;
        return 1;
    }
    int32_t Draw(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                 PageRenderer& renderer, const Style* style) override {
        renderer.DrawRasterImage(image, drawn, imageRect, clip, style);
        return 1;
    }

private:
    double width_;
    double height_;
};

void ExerciseFrame(FrameItem& frame) {
    (void)frame.GetRotationQuadrant();
    RectangleShape bounds;
    frame.GetContentBounds(bounds);
    double x = 0, y = 0, w = 0, h = 0;
    frame.GetBoundsXYWH(x, y, w, h);
    (void)frame.ContainsPoint(RealPoint(x, y));
    (void)frame.Move(RealVector(10.0, -10.0));
    (void)frame.Scale(RealPoint(x, y), 2.0, 0.5);
    (void)frame.FitToShape(RectangleShape(0, 0, 1000, 2000));
    frame.ClearContents();
}

void Exercise(PageItem& item) {
    (void)item.GetOwnStyle();
    (void)item.FindStyle("Normal");
    (void)item.IsFirstInContainer();
    RecordingPageRenderer renderer;
    (void)item.Render(renderer);
    std::unique_ptr<PageItemInterface> copy = item.Clone();
    // Only the kinds copy. (Stored values that are no number compare unequal, so a copy need
    // not equal its source.)
    if ((copy != nullptr) != (item.GetKind() != PageItem::kKind)) {
        std::abort();
    }
    if (copy != nullptr) {
        (void)copy->GetObject()->IsEqual(item);
    }
    if (FrameItem* frame = item.GetFrameItem()) {
        ExerciseFrame(*frame);
        (void)item.Render(renderer);
    }
}

void ReadItem(coll::BinaryInStream& in) {
    PageItem item;
    if (!item.ReadVersioned(in).IsOk()) {
        return;
    }
    Exercise(item);
    item.SetFileNameAndId(FileName("/fuzz/book.qmk"), 1);
    for (int round = 0; round < kRounds && in.Good(); ++round) {
        (void)item.ReadConnection(in);
    }
    const std::string first = StoredOrAbort(item);
    coll::MemoryBinaryStream again(first);
    PageItem back;
    if (!back.ReadVersioned(again).IsOk() || StoredOrAbort(back) != first) {
        std::abort();
    }
}

void ReadKind(coll::BinaryInStream& in) {
    uint8_t kind = 0;
    in.Get(kind);
    std::unique_ptr<PageItem> item = ItemFactory::Shared().Create(kind % 8);
    if (item == nullptr || !item->ReadVersioned(in).IsOk()) {
        return;
    }
    const std::string first = StoredOrAbort(*item);
    std::unique_ptr<PageItem> back = ItemFactory::Shared().Create(item->GetKind());
    coll::MemoryBinaryStream again(first);
    if (back == nullptr || !back->ReadVersioned(again).IsOk() || StoredOrAbort(*back) != first) {
        std::abort();
    }
    std::unique_ptr<Image> picture;
    if (auto* image = dynamic_cast<ImageFrameItem*>(item.get())) {
        double width = 0.0;
        double height = 0.0;
        in.Get(width).Get(height);
        picture = std::make_unique<Image>(std::make_unique<PictureHandler>(width, height));
        (void)image->SetShownImage(picture.get());
    }
    Exercise(*item);
}

void ReadReferences(coll::BinaryInStream& in) {
    for (int round = 0; round < kRounds && in.Good(); ++round) {
        PageItemInlineRef ref;
        if (ref.ReadVersioned(in).IsOk() && ref) {
            Exercise(*ref);
        }
    }
}

void ReadConnections(coll::BinaryInStream& in) {
    PageItem a;
    PageItem b;
    a.SetFileNameAndId(FileName("/fuzz/book.qmk"), 1);
    b.SetFileNameAndId(FileName("/fuzz/book.qmk"), 2);
    a.SetVersion(1, 13);
    b.SetVersion(1, 13);
    for (int round = 0; round < kRounds && in.Good(); ++round) {
        (void)a.ReadConnection(in);
        (void)b.ReadConnection(in);
        a.UpdateConnections();
        b.UpdateConnections();
    }
    coll::MemoryBinaryStream out;
    if (!a.WriteConnection(out, false).IsOk() || !b.WriteConnection(out, false).IsOk()) {
        std::abort();
    }
    b.DetachAllConnections();
}

void ReadPlacements(coll::BinaryInStream& in) {
    PagePlacement walk;
    for (int round = 0; round < kRounds * 4 && in.Good(); ++round) {
        PagePlacement placement;
        if (placement.Read(in).IsOk()) {
            (void)placement.GetIndex();
            (void)placement.IsEnd();
            (void)placement.Advance();
            walk.CountPlacement(placement);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    if (size == 0) {
        return 0;
    }
    coll::MemoryBinaryStream in(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    switch (data[0] % 5) {
    case 0:
        ReadItem(in);
        break;
    case 1:
        ReadReferences(in);
        break;
    case 2:
        ReadConnections(in);
        break;
    case 3:
        ReadPlacements(in);
        break;
    default:
        ReadKind(in);
        break;
    }
    ObjectRegistry::ResetAllForTest();
    return 0;
}
