#pragma once

#include "FileStorage/FileName.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class Image;
class PageRenderer;
class Shape;
class Style;

// The kinds of image file handler; each number is the kind's index in the handler factory and
// is stored with every handler.
enum class ImageHandlerType : int32_t {
    Generic = 0,        // a file name without extension
    ImageSource = 1,    // a source rendered into a file, then drawn
    Raster = 2,         // any extension not listed here
    RdDocument = 3,     // ".rdd"
    Cwp = 4,            // ".cwp"
    PhotoCd = 5,        // ".pcd"
    CachedMetafile = 6, // ".wmf"
    Lv = 7,             // ".lv"
    ClipArt = 8,        // ".rdc"
};

// Knows one image file of one kind: measures it and draws it. Shared between the images that
// show the file, registered in its own registry while stored, counted by its handles. The base
// stores the file name and answers neutral values; the kinds override what they know.
class ImageFileHandler : public Registration<ImageFileHandler>,
                         public SharedCount,
                         public PersistentObject {
public:
    ImageFileHandler() = default;
    explicit ImageFileHandler(const FileName& file) : fileName_(file) {}
    // The file name only; a fresh identity and count.
    ImageFileHandler(const ImageFileHandler& source)
        : Registration(), SharedCount(), PersistentObject(), fileName_(source.fileName_) {}
    // As the copy, recorded in the resolver as the copy of `source`.
    ImageFileHandler(const ImageFileHandler& source, UT_ReferenceResolver& resolver);
    ImageFileHandler& operator=(const ImageFileHandler&) = delete;
    ~ImageFileHandler() override = default;

    std::string_view TypeName() const override { return "ImageFileHandler"; }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    virtual int32_t TypeId() const { return static_cast<int32_t>(ImageHandlerType::Generic); }
    virtual std::unique_ptr<ImageFileHandler> Clone() const { return nullptr; }
    virtual std::unique_ptr<ImageFileHandler> CloneResolved(UT_ReferenceResolver&) const {
        return nullptr;
    }
    // 1 when the file is ready to be measured and drawn.
    virtual int32_t Open() { return 1; }
    // The natural size in micrometres and two numbers of the kind's own; 0 when unknown.
    virtual int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
        a = b = 0;
        width = height = 0.0;
        return 0;
    }
    // 1 when GetInfo's answer cannot change after the first query.
    virtual int32_t IsInfoFixed() const { return 1; }
    virtual void* EmbeddedItem() const { return nullptr; }
    // Draws the file through the renderer operation of the kind; non-zero when drawn.
    virtual int32_t Draw(Image& /*image*/, const Shape& /*drawn*/, const Shape& /*imageRect*/,
                         const Shape* /*clip*/, PageRenderer& /*renderer*/,
                         const Style* /*style*/) {
        return 0;
    }
    // Writes what the kind adds to the engine script of `image` into `out`; `context` is the
    // script writer's own state, passed through. No kind adds anything: 0, nothing written.
    virtual int32_t WriteScript(void* /*context*/, std::ostream& /*out*/, Image& /*image*/) {
        return 0;
    }

    // Gives a handler made by the factory the file it is for. A kind that needs more than the
    // name (the metafile kind makes the metafile source it draws from) overrides it.
    virtual void AttachFile(const FileName& file) { fileName_ = file; }

    const FileName& GetImageFileName() const { return fileName_; }
    void SetImageFileName(const FileName& file) { fileName_ = file; }

private:
    FileName fileName_;
};

// Whether a file that a stored image names may be opened. In the program every path may; the
// image fuzz target sets a gate that keeps the files its input names inside a folder of its own.
// The handlers and the metafile source ask it with the very path they are about to open.
using ImageFileGate = bool (*)(const std::string& path);
// A null gate lets every path through again (the start-up state).
void SetImageFileGate(ImageFileGate gate);
[[nodiscard]] bool MayOpenImageFile(const std::string& path);

// The handler kind for a file, by its extension compared in lower case.
ImageHandlerType ImageHandlerTypeFor(const FileName& file);

// Handles to handlers carry the handler's type number; stored handlers are remade by the
// handler factory (UT_FactoryTable<ImageFileHandler>), one creator per type number.
template <>
struct PersistentRefTraits<ImageFileHandler> {
    static std::unique_ptr<ImageFileHandler> Create() {
        return std::make_unique<ImageFileHandler>();
    }
    static std::unique_ptr<ImageFileHandler> Copy(const ImageFileHandler& source,
                                                  UT_ReferenceResolver& resolver) {
        return std::make_unique<ImageFileHandler>(source, resolver);
    }
    static int32_t KindOf(const ImageFileHandler& target) { return target.TypeId(); }
    static std::unique_ptr<ImageFileHandler> CreateKind(int32_t kind) {
        return UT_FactoryTable<ImageFileHandler>::Shared().Create(kind);
    }
    static std::unique_ptr<ImageFileHandler> CopyVirtual(const ImageFileHandler& source,
                                                         UT_ReferenceResolver& resolver) {
        return source.CloneResolved(resolver);
    }
};
