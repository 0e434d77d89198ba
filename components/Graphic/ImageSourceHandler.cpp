/*
 * Lets a picture that has no raster file of its own be drawn as one. Draw works out how many
 * pixels the source needs at the output's resolution; Render has the source write them to a
 * temporary file and records their size, resolution and the source's generation. Those records
 * decide whether the next Draw can skip rendering, and DiscardRendering drops them together with
 * the file. The handler's image file name switches to the bitmap once one exists, so
 * CachedMetafileHandler keeps the metafile's own name separately and stores only that.
 */
#include "Graphic/ImageSourceHandler.h"

#include "FileStorage/FileNameRecord.h"
#include "Graphic/EmbeddedObject.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Graphic/MetafileSource.h"
#include "Graphic/PageRenderer.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Shape/Shape.h"
#include "Utility/UT_Files.h"

#include <cmath>
#include <unistd.h>

namespace {

// A name that means exactly this path, never a file below some search root.
FileName ExactName(const std::string& path) {
    FileName name;
    name.SetParts({}, {}, path, false);
    return name;
}

void TakeShare(VirtualRef<ImageSource>& ref, ImageSource* source) {
    ref.AssignPointer(source);
    // Shared among its handlers: the last one to let go deletes it.
    if (source != nullptr)
        source->SetOwned(true);
}

constexpr double kMicrometresPerInch = 25400.0;

} // namespace

// The renumbering is asked first because the stored id may no longer be the object's id, so a
// plain lookup by it could miss the object or find another one.
ImageSource* ImageSourceRef::FindTarget(const FileName& name, int32_t id, bool isInline) {
    if (EmbeddedObject* moved = EmbeddedObjectRenumbering::Find(name, id); moved != nullptr) {
        return moved;
    }
    return VirtualRef<ImageSource>::FindTarget(name, id, isInline);
}

UT_TypedError ImageSourceRef::ReadTargetData(const FileName& name, coll::BinaryInStream& in,
                                             ImageSource& target) {
    // Takes nothing from the stream: no object data follows such a reference, so the base read
    // would swallow whatever is stored next.
    if (target.TypeCode() == EmbeddedObject::kTypeCode) {
        return UT_TypedError::Ok();
    }
    return VirtualRef<ImageSource>::ReadTargetData(name, in, target);
}

ImageSourceHandler::ImageSourceHandler(ImageSource* source) {
    TakeShare(source_, source);
}

ImageSourceHandler::ImageSourceHandler(ImageSource* source, const FileName& file)
    : ImageFileHandler(file) {
    TakeShare(source_, source);
}

// The base is default-constructed on purpose, which leaves the file name empty, and the path and
// measures keep their initial values. A copied path would have two destructors deleting one file,
// the first while the other handler still draws from it.
ImageSourceHandler::ImageSourceHandler(const ImageSourceHandler& source)
    : ImageFileHandler(), source_(source.source_) {}

ImageSourceHandler::~ImageSourceHandler() {
    DiscardRendering();
}

UT_TypedError ImageSourceHandler::Read(coll::BinaryInStream& in) {
    UT_TypedError status = ImageFileHandler::Read(in);
    if (status.IsOk())
        status = source_.ReadVersioned(in);
    // A source of a kind no creator remakes (a copied metafile source that is no longer
    // registered) leaves the handler without source; the stream is still in step, so the image
    // around it reads on and merely draws nothing.
    if (status == PersistentStorageError(PersistentStorageError::UnknownKind))
        status = UT_TypedError::Ok();
    // A source made by the read is shared by its handlers like any other.
    if (source_)
        source_->SetOwned(true);
    // A rendering never outlives the run that made it.
    DiscardRendering();
    // Whatever name the base read set is blanked; Render sets one again when a bitmap exists.
    SetImageFileName(FileName());
    return status;
}

// Keeps the order Read expects: the base part, then the versioned reference. The bitmap's path,
// measures and generation are not stored.
UT_TypedError ImageSourceHandler::Write(coll::BinaryOutStream& out, bool inPlace) {
    UT_TypedError status = ImageFileHandler::Write(out, inPlace);
    if (status.IsOk())
        status = source_.WriteVersioned(out, inPlace);
    return status;
}

std::unique_ptr<ImageFileHandler> ImageSourceHandler::Clone() const {
    return std::make_unique<ImageSourceHandler>(*this);
}

std::unique_ptr<ImageFileHandler>
ImageSourceHandler::CloneResolved(UT_ReferenceResolver& resolver) const {
    auto copy = std::make_unique<ImageSourceHandler>(*this);
    copy->RecordCopyOf(*this, resolver);
    return copy;
}

int32_t ImageSourceHandler::Open() {
    DiscardRendering();
    SetImageFileName(FileName());
    return source_ ? 1 : 0;
}

int32_t ImageSourceHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    if (!source_) {
        a = b = 0;
        width = height = 0.0;
        return 0;
    }
    a = source_->WholeWidth();
    b = source_->WholeHeight();
    width = source_->Width();
    height = source_->Height();
    return 1;
}

void* ImageSourceHandler::EmbeddedItem() const {
    return source_ ? source_->EmbeddedItem() : nullptr;
}

int32_t ImageSourceHandler::Draw(Image& image, const Shape& drawn, const Shape& imageRect,
                                 const Shape* clip, PageRenderer& renderer, const Style* style) {
    if (!source_)
        return 0;
    const RealRect d = drawn.Bounds();
    const RealRect r = imageRect.Bounds();
    const double drawnWidth = d.max.x - d.min.x;
    const double drawnHeight = d.max.y - d.min.y;
    const double imageWidth = r.max.x - r.min.x;
    const double imageHeight = r.max.y - r.min.y;
    // Written as a negated comparison so that a NaN is refused too; both lengths are divisors
    // below.
    if (!(imageWidth > 0.0) || !(imageHeight > 0.0))
        return 0;
    // The source's own size scaled as the drawing scales the image rectangle; a source without
    // a size fills the drawn rectangle.
    const double sx = drawnWidth / imageWidth;
    const double sy = drawnHeight / imageHeight;
    // An image rectangle 20000 wide drawn 10000 wide gives sx 0.5, so a source 50800 wide gets w
    // 25400. A size within the tolerance of zero counts as no size; a negative one makes w or h
    // negative and is refused below.
    const double w =
        std::fabs(source_->Width()) <= kGeometryTolerance ? drawnWidth : sx * source_->Width();
    const double h =
        std::fabs(source_->Height()) <= kGeometryTolerance ? drawnHeight : sy * source_->Height();
    const int32_t px = renderer.PixelsX(w);
    const int32_t py = renderer.PixelsY(h);
    if (px <= 0 || py <= 0 || !(w > 0.0) || !(h > 0.0))
        return 0;
    // Taken from the whole pixel count, so that px pixels span w: 400 pixels over 50800
    // micrometres are 400 / 50800 * 25400 = 200 per inch.
    const auto rx = static_cast<float>(px / w * kMicrometresPerInch);
    const auto ry = static_cast<float>(py / h * kMicrometresPerInch);

    // A bitmap larger or finer than needed is good enough, a smaller or coarser one is not. After
    // 600 pixels at 300 per inch, a request for 300 at 300 reuses the file, while 900 at 300 or
    // 600 at 600 renders again. The file is looked for as well, since a temporary file can vanish
    // from outside.
    const bool reusable = source_->HasChanged() == 0 && source_->Generation() == lastGeneration_ &&
                          lastPixelWidth_ >= px && lastPixelHeight_ >= py &&
                          lastResolutionX_ >= rx && lastResolutionY_ >= ry &&
                          !renderPath_.empty() && FileExists(renderPath_);
    if (!reusable && !Render(px, py, rx, ry))
        return 0;
    renderer.DrawRasterImage(image, drawn, imageRect, clip, style);
    return 1;
}

void ImageSourceHandler::SetSource(ImageSource* source) {
    DiscardRendering();
    TakeShare(source_, source);
}

// Leaves the image file name alone: Read and Open blank it themselves, and AttachFile sets it
// afterwards. The old generation can stay, because an empty path already rules out reuse.
void ImageSourceHandler::DiscardRendering() {
    if (!renderPath_.empty())
        unlink(renderPath_.c_str());
    renderPath_.clear();
    lastPixelWidth_ = lastPixelHeight_ = 0;
    lastResolutionX_ = lastResolutionY_ = 0.0F;
}

// Needs a source, which Draw has checked. The temporary's path is kept between renderings, so a
// new one goes to the same file.
bool ImageSourceHandler::Render(int32_t pixelsWide, int32_t pixelsHigh, float xPixelsPerInch,
                                float yPixelsPerInch) {
    if (renderPath_.empty())
        renderPath_ = GetTempFileName();
    if (renderPath_.empty())
        return false;
    if (!source_->RenderToFile(renderPath_, pixelsWide, pixelsHigh, xPixelsPerInch,
                               yPixelsPerInch)) {
        // Whatever the failed rendering left (at least the empty temporary) must not be drawn
        // or reused.
        DiscardRendering();
        return false;
    }
    // Recorded only after success, so a failed rendering cannot pass for a reusable one.
    lastPixelWidth_ = pixelsWide;
    lastPixelHeight_ = pixelsHigh;
    lastResolutionX_ = xPixelsPerInch;
    lastResolutionY_ = yPixelsPerInch;
    lastGeneration_ = source_->Generation();
    SetImageFileName(ExactName(renderPath_));
    return true;
}

// The base is constructed before metafileName_, so GetImageFileName() already answers the
// metafile's name here.
CachedMetafileHandler::CachedMetafileHandler(MetafileSource* source)
    : ImageSourceHandler(source, source != nullptr ? source->MetafileName() : FileName()),
      metafileName_(GetImageFileName()) {}

// Does not call the base Read, as the stream holds just a name. A name that cannot be resolved
// still gets a source attached; a failed stream attaches none, and its own state carries the
// failure, not the status.
UT_TypedError CachedMetafileHandler::Read(coll::BinaryInStream& in) {
    FileName stored;
    ReadFileName(in, stored);
    FileName name;
    if (in) {
        (void)ResolveUnderSearchRoots(stored, name);
        AttachFile(name);
    }
    return UT_TypedError::Ok();
}

UT_TypedError CachedMetafileHandler::Write(coll::BinaryOutStream& out, bool) {
    // Not the image file name, which is the temporary bitmap's after a drawing.
    WriteFileName(out, metafileName_);
    return UT_TypedError::Ok();
}

void CachedMetafileHandler::AttachFile(const FileName& file) {
    // SetSource marks the new source as owned, so the last handler to let go deletes it.
    SetSource(new MetafileSource(file));
    metafileName_ = file;
    SetImageFileName(file);
}
