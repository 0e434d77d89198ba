#pragma once

// The image file handler kinds that draw a file directly: each measures its file and draws it
// through the page-renderer operation of its kind. The kinds that render an image source first
// are in ImageSourceHandler.h.

#include "Graphic/ImageFileHandler.h"
#include "Graphic/PageRenderer.h"

#include <cstdint>
#include <memory>

struct RD_Clipart;

// The type number and the two copy operations every kind has: a copy of the handler for the
// same file, with a fresh identity and count.
template <class Kind, ImageHandlerType Type, class Base = ImageFileHandler>
class ImageHandlerKind : public Base {
public:
    ImageHandlerKind() = default;
    explicit ImageHandlerKind(const FileName& file) : Base(file) {}
    ImageHandlerKind(const ImageHandlerKind& source) : Base(source) {}

    int32_t TypeId() const override { return static_cast<int32_t>(Type); }
    std::unique_ptr<ImageFileHandler> Clone() const override {
        return std::make_unique<Kind>(static_cast<const Kind&>(*this));
    }
    // Recorded in the resolver once the copy is whole, so that references waiting for it are
    // answered with the finished handler.
    std::unique_ptr<ImageFileHandler> CloneResolved(UT_ReferenceResolver& resolver) const override {
        auto copy = std::make_unique<Kind>(static_cast<const Kind&>(*this));
        copy->RecordCopyOf(*this, resolver);
        return copy;
    }
};

// The renderer operation a kind draws its file with.
using RendererOperation = void (PageRenderer::*)(Image&, const Shape&, const Shape&, const Shape*,
                                                 const Style*);

// A kind that draws by handing everything it was given to one renderer operation.
template <class Kind, ImageHandlerType Type, RendererOperation Operation>
class DrawingHandlerKind : public ImageHandlerKind<Kind, Type> {
public:
    using ImageHandlerKind<Kind, Type>::ImageHandlerKind;
    int32_t Draw(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                 PageRenderer& renderer, const Style* style) override {
        (renderer.*Operation)(image, drawn, imageRect, clip, style);
        return 1;
    }
};

// What the measuring kinds report for a file they cannot read, so that the frame still shows a
// box the user can see and replace: a 100 mm square, and 1 mm for clip art without a box.
inline constexpr double kUnreadableImageSize = 100000.0;
inline constexpr int32_t kUnreadableImageUnits = 10;
inline constexpr double kClipArtWithoutBoxSize = 1000.0;
inline constexpr int32_t kClipArtWithoutBoxUnits = 1;

// Micrometres as whole millimetres, rounded half up, held within 32 bits.
int32_t WholeMillimetres(double micrometres);

// A file name without extension: measures nothing and never draws.
class GenericImageHandler final
    : public ImageHandlerKind<GenericImageHandler, ImageHandlerType::Generic> {
public:
    using ImageHandlerKind::ImageHandlerKind;
};

// Any raster file the engine reads (PNG, JPEG, TIFF, BMP). Measured by the engine: the natural
// size, and the size in pixels as the two numbers.
class RasterImageHandler final
    : public DrawingHandlerKind<RasterImageHandler, ImageHandlerType::Raster,
                                &PageRenderer::DrawRasterImage> {
public:
    using DrawingHandlerKind::DrawingHandlerKind;
    // 1 when the engine measured the file; 0 with the 100 mm square when it could not.
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
};

// A ".pcd" Photo CD image: measured as a raster file, drawn by the renderer's Photo CD
// operation.
class PhotoCdImageHandler final
    : public DrawingHandlerKind<PhotoCdImageHandler, ImageHandlerType::PhotoCd,
                                &PageRenderer::DrawPhotoCdImage> {
public:
    using DrawingHandlerKind::DrawingHandlerKind;
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
};

// An ".rdd" engine document, sized by its header line; keeps the lower corner of its page box.
class RdDocumentImageHandler final
    : public DrawingHandlerKind<RdDocumentImageHandler, ImageHandlerType::RdDocument,
                                &PageRenderer::DrawEngineDocument> {
public:
    using DrawingHandlerKind::DrawingHandlerKind;
    // The extent in micrometres and in whole millimetres; 0 x 0 without a header line.
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }

private:
    double originX_ = 0.0;
    double originY_ = 0.0;
};

// A ".cwp" file: an engine document like ".rdd", without keeping its origin.
class CwpImageHandler final : public DrawingHandlerKind<CwpImageHandler, ImageHandlerType::Cwp,
                                                        &PageRenderer::DrawEngineDocument> {
public:
    using DrawingHandlerKind::DrawingHandlerKind;
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
};

// An ".rdc" engine clip art: loaded into the engine when opened, sized by its own box.
class ClipArtImageHandler final
    : public DrawingHandlerKind<ClipArtImageHandler, ImageHandlerType::ClipArt,
                                &PageRenderer::DrawClipArt> {
public:
    ClipArtImageHandler() = default;
    explicit ClipArtImageHandler(const FileName& file) : DrawingHandlerKind(file) {}
    // The file only: the copy loads the clip art again when it is opened.
    ClipArtImageHandler(const ClipArtImageHandler& source) : DrawingHandlerKind(source) {}
    ~ClipArtImageHandler() override;

    // Loads the clip art by its full path (letting go of an earlier load); 1 when its box was
    // had.
    int32_t Open() override;
    // The box in micrometres and in whole millimetres; 1 mm without a box.
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    bool IsLoaded() const { return clipArt_ != nullptr; }

private:
    struct FreeClipArt {
        void operator()(RD_Clipart* clipArt) const;
    };
    struct FreeInfo {
        void operator()(double* info) const;
    };

    double originX_ = 0.0;
    double originY_ = 0.0;
    std::unique_ptr<RD_Clipart, FreeClipArt> clipArt_;
    std::unique_ptr<double, FreeInfo> info_; // x1, y1, x2, y2 in millimetres
};

// The hooks through which ".lv" files are opened and measured; an absent hook is not called.
// The program fills none of them, so ".lv" files measure as the 100 mm square until a reader is
// installed.
struct LvHooks {
    void* (*open)(const FileName& file) = nullptr;
    void (*close)(void* handle) = nullptr;
    void* (*duplicate)(void* handle) = nullptr;
    void (*info)(void* handle, int32_t& a, int32_t& b, double& width, double& height) = nullptr;
};
const LvHooks& CurrentLvHooks();
// Installs the hooks (an empty table puts back the start-up state).
void SetLvHooks(const LvHooks& hooks);

// An ".lv" file, reached through the hooks.
class LvImageHandler final
    : public DrawingHandlerKind<LvImageHandler, ImageHandlerType::Lv, &PageRenderer::DrawLvImage> {
public:
    LvImageHandler() = default;
    // Opens the file through the hooks.
    explicit LvImageHandler(const FileName& file);
    // Duplicates the other's handle.
    LvImageHandler(const LvImageHandler& source);
    ~LvImageHandler() override;

    void AttachFile(const FileName& file) override;
    // Opens the file again; 1 when a handle results.
    int32_t Open() override;
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
    void* Handle() const { return handle_; }

private:
    void CloseHandle();
    void* handle_ = nullptr;
};

// Registers a creator for every handler kind in the handler factory, under its type number.
// Called at start-up and by test mains; a repeated call changes nothing.
void RegisterImageHandlerKinds();
