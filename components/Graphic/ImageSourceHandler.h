#pragma once

#include "Graphic/ImageFileHandler.h"
#include "Graphic/ImageSource.h"

#include <cstdint>
#include <memory>
#include <string>

class MetafileSource;

// A handler's reference to its source. While a book is read, a reference to an embedded object
// finds the object its stored id was renumbered to, and one whose object the book did not hold
// keeps a blank object (drawn as a placeholder) in place of failing the image: the objects'
// data lives in the book's list of them, never behind the reference.
class ImageSourceRef : public VirtualRef<ImageSource> {
public:
    using VirtualRef<ImageSource>::VirtualRef;

protected:
    ImageSource* FindTarget(const FileName& name, int32_t id, bool isInline) override;
    UT_TypedError ReadTargetData(const FileName& name, coll::BinaryInStream& in,
                                 ImageSource& target) override;
};

// Draws an image source (an embedded object, a metafile) by rendering it into a bitmap file at
// the resolution of the output and drawing that file as a raster picture. The bitmap is a
// private temporary file of the handler, kept while it is large and fine enough for the next
// drawing and the source has not changed, and deleted with the handler. Its name is the
// handler's file name once it exists, so the renderer finds it through the image.
//
// The source is shared: every handler that holds it counts one reference, and the last one to
// let go deletes it.
class ImageSourceHandler : public ImageFileHandler {
public:
    ImageSourceHandler() = default;
    explicit ImageSourceHandler(ImageSource* source);
    ImageSourceHandler(ImageSource* source, const FileName& file);
    // The same source with no rendering and an empty file name.
    ImageSourceHandler(const ImageSourceHandler& source);
    ~ImageSourceHandler() override;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    int32_t TypeId() const override { return static_cast<int32_t>(ImageHandlerType::ImageSource); }
    std::unique_ptr<ImageFileHandler> Clone() const override;
    std::unique_ptr<ImageFileHandler> CloneResolved(UT_ReferenceResolver& resolver) const override;
    // Forgets the last rendering; 1 when a source is held.
    int32_t Open() override;
    // The source's size; zeros (result 0) without a source.
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override;
    // A source can change (an embedded object is edited): ask again at every load.
    int32_t IsInfoFixed() const override { return 0; }
    void* EmbeddedItem() const override;
    // Renders the source when the last rendering is missing, too coarse or out of date, then
    // draws the bitmap as a raster image. 0, drawing nothing, when there is nothing to draw at
    // that size or the source fails to render.
    int32_t Draw(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                 PageRenderer& renderer, const Style* style) override;

    ImageSource* Source() const { return source_.Get(); }
    // Holds another source (or none); the rendering of the previous one is deleted.
    void SetSource(ImageSource* source);
    // The bitmap of the last rendering; empty when there is none.
    const std::string& RenderPath() const { return renderPath_; }

protected:
    // Deletes the bitmap of the last rendering and forgets it.
    void DiscardRendering();

private:
    // Renders into the handler's bitmap file (made on first use); false when nothing was
    // written.
    bool Render(int32_t pixelsWide, int32_t pixelsHigh, float xPixelsPerInch, float yPixelsPerInch);

    ImageSourceRef source_;
    int32_t lastPixelWidth_ = 0;
    int32_t lastPixelHeight_ = 0;
    float lastResolutionX_ = 0.0F;
    float lastResolutionY_ = 0.0F;
    uint64_t lastGeneration_ = 0;
    std::string renderPath_;
};

// A ".wmf" metafile drawn through a metafile source. Stored as the metafile's name only; reading
// makes a fresh source for that file. Its file name is the metafile's until the first drawing,
// then the bitmap's; the metafile itself is never deleted. Copies (Clone) are image-source
// handlers of the same metafile source, with bitmaps of their own.
class CachedMetafileHandler : public ImageSourceHandler {
public:
    CachedMetafileHandler() = default;
    explicit CachedMetafileHandler(MetafileSource* source);

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    int32_t TypeId() const override {
        return static_cast<int32_t>(ImageHandlerType::CachedMetafile);
    }
    // Keeps the file name and the rendering.
    int32_t Open() override { return 1; }
    // Makes a metafile source for the file.
    void AttachFile(const FileName& file) override;

    const FileName& MetafileName() const { return metafileName_; }

private:
    FileName metafileName_;
};
