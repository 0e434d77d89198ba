#pragma once

// Helpers of the image tests: handler kinds that measure a file by its text ("width height" in
// micrometres) and draw through the renderer operation of their kind, registered for the
// raster, engine-document, Photo CD and metafile numbers.

#include "Graphic/Image.h"
#include "Graphic/ImageFileHandler.h"
#include "Graphic/PageRenderer.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_FactoryTable.h"

#include <cstddef>
#include <fstream>
#include <memory>

namespace image_testing {

// A style the images hand on to the renderer without reading it: only its address counts.
inline const Style* PassedStyle() {
    alignas(std::max_align_t) static const unsigned char token[1] = {};
    return reinterpret_cast<const Style*>(token);
}

class FakeKind : public ImageFileHandler {
public:
    explicit FakeKind(ImageHandlerType type) : type_(type) {}
    FakeKind(const FakeKind& other) = default;

    int32_t TypeId() const override { return static_cast<int32_t>(type_); }
    std::unique_ptr<ImageFileHandler> Clone() const override {
        return std::make_unique<FakeKind>(*this);
    }
    // A file that does not hold two numbers measures as a 100 mm square, as the engine's
    // answer for files it cannot read.
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override {
        std::ifstream in(GetImageFileName().FullPath());
        if (!(in >> width >> height)) {
            width = height = 100000.0;
        }
        a = static_cast<int32_t>(width * 0.001 + 0.5);
        b = static_cast<int32_t>(height * 0.001 + 0.5);
        return 1;
    }
    int32_t Draw(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                 PageRenderer& renderer, const Style* style) override {
        switch (type_) {
        case ImageHandlerType::RdDocument:
            renderer.DrawEngineDocument(image, drawn, imageRect, clip, style);
            break;
        case ImageHandlerType::PhotoCd:
            renderer.DrawPhotoCdImage(image, drawn, imageRect, clip, style);
            break;
        default:
            renderer.DrawRasterImage(image, drawn, imageRect, clip, style);
            break;
        }
        return 1;
    }

private:
    ImageHandlerType type_;
};

// Registers the fake kinds; the factory is emptied again at the end of the test.
class FakeKinds {
public:
    FakeKinds() {
        RegisterShapeKinds();
        for (const ImageHandlerType type :
             {ImageHandlerType::Raster, ImageHandlerType::RdDocument, ImageHandlerType::PhotoCd,
              ImageHandlerType::CachedMetafile}) {
            (void)UT_FactoryTable<ImageFileHandler>::Shared().SetCreator(
                static_cast<int32_t>(type), [](int32_t kind) -> std::unique_ptr<ImageFileHandler> {
                    return std::make_unique<FakeKind>(static_cast<ImageHandlerType>(kind));
                });
        }
    }
    ~FakeKinds() { UT_FactoryTable<ImageFileHandler>::ResetForTest(); }
    FakeKinds(const FakeKinds&) = delete;
    FakeKinds& operator=(const FakeKinds&) = delete;
};

inline RectangleShape Rect(double x, double y, double width, double height) {
    return RectangleShape(x, y, width, height);
}

} // namespace image_testing
