#pragma once

#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"

#include <cstdint>
#include <memory>
#include <string>

// A picture source that is not a plain image file (a metafile, an embedded object): shared,
// registered in its own registry and counted by the handles that point at it. The base stores
// nothing of its own; the kinds measure themselves and render into a file that is then drawn.
class ImageSource : public Registration<ImageSource>, public SharedCount, public PersistentObject {
public:
    ImageSource() = default;
    // A fresh source recorded in the resolver as the copy of `source`.
    ImageSource(const ImageSource& source, UT_ReferenceResolver& resolver);
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;
    ~ImageSource() override = default;

    std::string_view TypeName() const override { return "ImageSource"; }
    UT_TypedError Read(coll::BinaryInStream&) override { return UT_TypedError::Ok(); }
    UT_TypedError Write(coll::BinaryOutStream&, bool) override { return UT_TypedError::Ok(); }

    virtual std::unique_ptr<ImageSource> Clone(UT_ReferenceResolver&) const { return nullptr; }
    // 0 for the base, 1 an embedded object, 2 a metafile.
    virtual int32_t TypeCode() const { return 0; }
    // The size in whole units of the kind (points for an embedded object).
    virtual int32_t WholeWidth() const { return 0; }
    virtual int32_t WholeHeight() const { return 0; }
    // Micrometres.
    virtual double Width() const { return 0.0; }
    virtual double Height() const { return 0.0; }
    // Renders the source into a bitmap file of that size and resolution; false when no file
    // was written (the caller then has nothing to draw).
    [[nodiscard]] virtual bool RenderToFile(const std::string& /*path*/, int32_t /*pixelsWide*/,
                                            int32_t /*pixelsHigh*/, float /*xPixelsPerInch*/,
                                            float /*yPixelsPerInch*/) {
        return false;
    }
    // Non-zero: render again for every drawing instead of reusing the last rendering.
    virtual int32_t HasChanged() const { return 1; }
    virtual void* EmbeddedItem() const { return nullptr; }
};

// Handles to sources carry the source's kind; sources are remade by the image-source factory.
template <>
struct PersistentRefTraits<ImageSource> {
    static std::unique_ptr<ImageSource> Create() { return std::make_unique<ImageSource>(); }
    static std::unique_ptr<ImageSource> Copy(const ImageSource& source,
                                             UT_ReferenceResolver& resolver) {
        return std::make_unique<ImageSource>(source, resolver);
    }
    static int32_t KindOf(const ImageSource& target) { return target.TypeCode(); }
    static std::unique_ptr<ImageSource> CreateKind(int32_t kind) {
        return UT_FactoryTable<ImageSource>::Shared().Create(kind);
    }
    static std::unique_ptr<ImageSource> CopyVirtual(const ImageSource& source,
                                                    UT_ReferenceResolver& resolver) {
        return source.Clone(resolver);
    }
};
