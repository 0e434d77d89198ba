#pragma once

#include "FileStorage/FileName.h"
#include "Graphic/ImageFileHandler.h"
#include "Graphic/ImageLink.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FileCache;
class ImageSource;
class PageRenderer;
class RectangleShape;
class Shape;
class Style;
struct ImageDescription;

// The picture of an image frame, of the image editor and of the workspace's image icons. It
// names its file through an image file handler, learns the picture's natural size when it is
// first asked (loading), and owns the ImageLink that says which part is shown and how. It draws
// through the page renderer with one of three handlers: its preview's in preview mode, else a
// quality variant that fits the drawn size, else its own.
//
// A failed load is tried again at the next question; a successful one holds until Invalidate.
// Previews found beside the file are copied into the image cache when there is one; each image
// holds one reference to its cached preview and gives it back when it lets go of the preview.
class Image : public PersistentObject {
public:
    enum class ClipMode { AsGiven, WithinPicture };

    static constexpr std::string_view kDefaultName = "Image";

    Image();
    explicit Image(const FileName& file);
    // An image drawn by the given handler.
    explicit Image(std::unique_ptr<ImageFileHandler> handler);
    // An image of a source (an embedded object, a metafile), rendered into a file to be drawn.
    explicit Image(ImageSource* source);
    explicit Image(const ImageDescription& record);
    // New handlers for the same files, the same name and a copy of the link; not loaded.
    Image(const Image& other);
    Image& operator=(const Image& other) {
        Copy(other);
        return *this;
    }
    ~Image() override;

    // A new, unregistered handler of the kind the file's extension asks for, made by the handler
    // factory and given its file (AttachFile); null while no creator is registered for that kind.
    static std::unique_ptr<ImageFileHandler> CreateFileHandler(const FileName& file);

    // Takes the other's files, name and link; loads at once when the other was loaded.
    void Copy(const Image& other);

    ImageLink& Link() { return *link_; }
    const ImageLink& Link() const { return *link_; }
    // With none: a fresh default link, and the image loads again. Otherwise a copy of the link.
    void SetLink(const ImageLink* link);

    void Invalidate() {
        loadTried_ = 0;
        infoValid_ = 0;
    }
    int32_t EnsureLoaded() { return Load(); }
    // 1 when the image knows its picture's size.
    int32_t Load();
    // True when the picture is drawn from a file (not an embedded object or a source of its
    // own) and that file cannot be read or is gone: the book names a picture this machine lacks.
    bool IsMissing();

    // Micrometres, after loading: the natural size, scaled, and of the clip scaled.
    double Width();
    double Height();
    double ScaledWidth();
    double ScaledHeight();
    double VisibleWidth();
    double VisibleHeight();
    // Square millimetres of the visible part.
    double Area();
    bool HasArea() { return Area() > 0.0; }
    // 1 when the link shows anything but the whole picture unscaled, unrotated, with no options
    // and the default quality.
    int32_t IsModified() const;
    // The clip as given, or cut to the picture.
    void SetClip(const RectangleShape& shape, ClipMode mode);

    // Fills the record from the link and the drawn file; 0 when there is no link.
    int32_t Info(ImageDescription& record);
    // A handler for the record's file and a link from its fields; the image loads again.
    void SetFromDescription(const ImageDescription& record);

    // Draws into `drawn` the part of the picture that `imageRect` covers, in the style (or none)
    // the renderer takes its soft edge and tint from. 1 when a handler drew.
    int32_t Draw(const Shape& drawn, const Shape& imageRect, const Shape* clip,
                 PageRenderer& renderer, const Style* style);

    // The file being drawn while Draw runs, else the image's own; empty without handler.
    std::string DrawnFileName();
    // The preview's file when there is one, else the image's own.
    std::string EffectiveFileName();
    const FileName& ImageFileName();
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    void* EmbeddedItem() const { return handler_ ? handler_->EmbeddedItem() : nullptr; }
    ImageFileHandler* Handler() const { return handler_.Get(); }

    // Previews and quality variants.
    // Keeps the preview while its file exists; otherwise looks for one beside the image file.
    void FindProxy();
    ImageFileHandler* Proxy() const { return proxy_.Get(); }
    // The preview's handler when there is one, else the image's own (either may be none).
    ImageFileHandler* ActiveHandler() const { return proxy_ ? proxy_.Get() : handler_.Get(); }
    // A handler for the first variant file found from the level the drawing needs up to
    // "medhigh", or none.
    void FindQualityVariant(const Shape& drawn, const Shape& imageRect,
                            std::unique_ptr<ImageFileHandler>& variant) const;
    // 1 with its path when the level's folder below `folder` holds `name` with one of the
    // variant extensions.
    static int32_t FindVariantFile(std::string_view folder, std::string_view level,
                                   std::string_view name, std::string& path);

    // The application's image cache, or none; set once at start-up.
    static void SetImageCache(FileCache* cache);
    static FileCache* ImageCache();

    std::string_view TypeName() const override { return "Image"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 2;
        minor = 2;
    }
    // From 2.2: the handler handle, the name, the link. Before: the file name, a second file
    // name and two numbers (both unused), the name, the link. The image changes only when the
    // whole record was read.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

private:
    void SetHandler(std::unique_ptr<ImageFileHandler> handler);
    void FitLink();
    // Stores the handler's answer; true when it differs from what the image knew.
    bool TakeInfo(ImageFileHandler& handler);
    // Lets go of the preview and of the cache reference held for it.
    void DropProxy();
    void SetProxy(std::unique_ptr<ImageFileHandler> proxy, bool cached);
    // One more cache reference for a preview taken from another image.
    void HoldCopiedProxy();

    int32_t loadTried_ = 0;
    int32_t infoValid_ = 0;
    VirtualInlineRef<ImageFileHandler> handler_;
    VirtualInlineRef<ImageFileHandler> proxy_;
    // True while this image holds a reference to the preview's file in the image cache.
    bool proxyCached_ = false;
    int32_t infoA_ = 0;
    int32_t infoB_ = 0;
    double naturalWidth_ = 0.0;
    double naturalHeight_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    std::string name_{kDefaultName};
    std::unique_ptr<ImageLink> link_;
    ImageFileHandler* drawHandler_ = nullptr;
};
