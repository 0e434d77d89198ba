/*
 * Loads, measures, clips, draws, copies and stores one picture that is reached through a file
 * handler. The size getters run Load first: it looks for a preview, opens the preview's handler or
 * else the image's own, keeps the size reported and gives an empty clip a rectangle. loadTried_
 * and infoValid_ together decide whether the next question opens the file again. A preview belongs
 * to its handler's file, so code that gives an existing image another handler also drops the
 * preview and clears the load state. A preview held in the shared image cache counts as one
 * reference there, which proxyCached_ records.
 */
#include "Graphic/Image.h"

#include "FileStorage/FileCache.h"
#include "FileStorage/FileNameRecord.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageSourceHandler.h"
#include "Graphic/PageRenderer.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_StreamHelpers.h"

#include <cmath>

namespace {

// Shared by all images and not owned here; while it is null, no cache references are taken or
// given back.
FileCache* imageCache = nullptr;

// ImageFileName returns a reference, so the empty name must outlive the call; a static object
// does.
const FileName& EmptyFileName() {
    static const FileName empty;
    return empty;
}

double WidthOf(const RealRect& rect) {
    return rect.max.x - rect.min.x;
}

double HeightOf(const RealRect& rect) {
    return rect.max.y - rect.min.y;
}

// Whether the handler draws a file of its own rather than a source rendered for it.
bool DrawsFromFile(const ImageFileHandler* handler) {
    return handler != nullptr &&
           handler->TypeId() != static_cast<int32_t>(ImageHandlerType::ImageSource) &&
           handler->TypeId() != static_cast<int32_t>(ImageHandlerType::Lv);
}

std::string FullPathOf(const ImageFileHandler* handler) {
    return handler != nullptr ? handler->GetImageFileName().FullPath() : std::string();
}

// A new handler for the same file. A metafile handler's own copy is a plain source handler
// sharing its source, which a saved book cannot make again; a new metafile handler for the same
// file keeps the kind, and so the source, through a save.
std::unique_ptr<ImageFileHandler> CopyHandler(const ImageFileHandler* handler) {
    if (handler == nullptr) {
        return nullptr;
    }
    // Without a metafile name there is nothing to make a new handler from, so such a handler falls
    // through to Clone.
    if (const auto* metafile = dynamic_cast<const CachedMetafileHandler*>(handler);
        metafile != nullptr && !metafile->MetafileName().IsEmpty()) {
        return Image::CreateFileHandler(metafile->MetafileName());
    }
    return handler->Clone();
}

// Makes `ref` hold what `read` read: the target itself when `read` held it inline, else one
// more reference to a target that lives elsewhere.
void TakeRead(VirtualInlineRef<ImageFileHandler>& ref, VirtualInlineRef<ImageFileHandler>& read) {
    if (read.HoldsInline()) {
        ref.AssignPointer(read.Get());
    } else {
        ref = read;
    }
}

} // namespace

Image::Image() : link_(std::make_unique<ImageLink>()) {}

std::unique_ptr<ImageFileHandler> Image::CreateFileHandler(const FileName& file) {
    std::unique_ptr<ImageFileHandler> handler = UT_FactoryTable<ImageFileHandler>::Shared().Create(
        static_cast<int32_t>(ImageHandlerTypeFor(file)));
    if (handler) {
        handler->AttachFile(file);
    }
    return handler;
}

Image::Image(const FileName& file) : Image() {
    SetHandler(CreateFileHandler(file));
}

Image::Image(std::unique_ptr<ImageFileHandler> handler) : Image() {
    SetHandler(std::move(handler));
}

Image::Image(ImageSource* source) : Image() {
    SetHandler(std::make_unique<ImageSourceHandler>(source));
}

Image::Image(const ImageDescription& record) : Image() {
    SetFromDescription(record);
}

// loadTried_ is not copied and stays 0, so the first size question loads the copy even when
// infoValid_ came over as 1. The cache reference is taken last, once proxy_ holds the handler
// whose file name it needs.
Image::Image(const Image& other)
    : PersistentObject(other), infoValid_(other.infoValid_), name_(other.name_),
      link_(std::make_unique<ImageLink>(*other.link_)) {
    SetHandler(CopyHandler(other.handler_.Get()));
    proxy_.AssignPointer(CopyHandler(other.proxy_.Get()).release());
    HoldCopiedProxy();
}

Image::~Image() {
    DropProxy();
}

void Image::Copy(const Image& other) {
    // Copying onto itself would lose the preview, because DropProxy empties proxy_ before the
    // other image's proxy_ is read.
    if (&other == this) {
        return;
    }
    SetVersion(other.MajorVersion(), other.MinorVersion());
    loadTried_ = 0;
    SetHandler(CopyHandler(other.handler_.Get()));
    DropProxy();
    proxy_.AssignPointer(CopyHandler(other.proxy_.Get()).release());
    HoldCopiedProxy();
    infoA_ = 0;
    infoB_ = 0;
    name_ = other.name_;
    // Loading comes before the link is copied, because Load may fit or reset the link. The
    // assignment that follows then puts the other image's clip and scale in place as they are.
    if (other.loadTried_ != 0) {
        (void)Load();
    }
    *link_ = *other.link_;
}

// Passing the image's own link changes nothing, so that pointer stays valid; any other call
// replaces the link object, and references from Link() end there. A given link leaves the load
// state alone, so callers that also changed the file call Invalidate themselves.
void Image::SetLink(const ImageLink* link) {
    if (link == nullptr) {
        link_ = std::make_unique<ImageLink>();
        Invalidate();
    } else if (link != link_.get()) {
        link_ = std::make_unique<ImageLink>(*link);
    }
}

// Replaces the handler only. The preview and the load state still describe the former file until
// the caller clears them.
void Image::SetHandler(std::unique_ptr<ImageFileHandler> handler) {
    handler_.AssignPointer(handler.release());
}

int32_t Image::Load() {
    int32_t result = loadTried_;
    // Both flags must be set to skip the work. After a failed attempt loadTried_ is 1 but
    // infoValid_ is still 0, so the next call tries again, and result goes back to 0 first so that
    // the old attempt does not read as success.
    if (loadTried_ == 0 || infoValid_ == 0) {
        result = 0;
        ImageFileHandler* handler = handler_.Get();
        const bool needsFile = DrawsFromFile(handler);
        const std::string path = FullPathOf(handler);
        // Handlers that do not draw from a file of their own skip the path check, since an absent
        // file says nothing about their source.
        if (handler != nullptr && (!needsFile || (!path.empty() && FileExists(path)))) {
            FindProxy();
            ImageFileHandler* active = ActiveHandler();
            if (active->Open() != 0) {
                result = 1;
                (void)TakeInfo(*active);
                infoValid_ = 1;
            }
            FitLink();
        }
        loadTried_ = 1;
    }
    ImageFileHandler* active = ActiveHandler();
    // This runs on every successful call, not just after opening, so a handler whose info is not
    // fixed can report a changed picture. Directly after a load the answer normally matches what
    // was just stored, TakeInfo returns false and the link is kept.
    if (result == 1 && active != nullptr && active->IsInfoFixed() == 0 && TakeInfo(*active)) {
        // The old clip and scale belonged to the former picture, so the link starts from its
        // defaults. Assigning into the existing object keeps references from Link() valid.
        ImageLink fresh;
        *link_ = fresh;
        FitLink();
    }
    return result;
}

bool Image::IsMissing() {
    // A loaded image keeps its size when its file goes; the file itself is looked for again.
    ImageFileHandler* handler = handler_.Get();
    if (!DrawsFromFile(handler)) {
        return false;
    }
    const std::string path = FullPathOf(handler);
    return Load() == 0 || path.empty() || !FileExists(path);
}

bool Image::TakeInfo(ImageFileHandler& handler) {
    int32_t a = 0, b = 0;
    double width = 0.0, height = 0.0;
    (void)handler.GetInfo(a, b, width, height);
    // Sizes within the tolerance count as equal, so rounding in a handler's answer does not make
    // Load throw away the user's link.
    if (a == infoA_ && b == infoB_ && std::abs(width - naturalWidth_) <= kGeometryTolerance &&
        std::abs(height - naturalHeight_) <= kGeometryTolerance) {
        return false;
    }
    infoA_ = a;
    infoB_ = b;
    naturalWidth_ = width_ = width;
    naturalHeight_ = height_ = height;
    return true;
}

void Image::FitLink() {
    const RealRect clip = link_->Target().Rect();
    // A clip with a real width and height is kept, which is how a clip read from a book or a
    // description survives loading.
    if (WidthOf(clip) > kGeometryTolerance && HeightOf(clip) > kGeometryTolerance) {
        return;
    }
    const RealPoint corner = link_->Bounds();
    if (link_->fitFlag != 0) {
        link_->SetBounds(corner);
        return;
    }
    const double width = link_->xScale * naturalWidth_;
    const double height = link_->yScale * naturalHeight_;
    // With a natural size of 1000 by 800, scales of 1 and the corner at (100, 50), placed runs to
    // (1100, 850) and the cut target is (100, 50) to (1000, 800).
    const RealRect placed(corner.x, corner.y, corner.x + width, corner.y + height);
    link_->SetTarget(RectangleShape(placed.Intersection(RealRect(0.0, 0.0, width, height))));
}

double Image::Width() {
    (void)EnsureLoaded();
    return width_;
}

double Image::Height() {
    (void)EnsureLoaded();
    return height_;
}

double Image::ScaledWidth() {
    return Width() * link_->xScale;
}

double Image::ScaledHeight() {
    return Height() * link_->yScale;
}

double Image::VisibleWidth() {
    (void)EnsureLoaded();
    return WidthOf(link_->Target().Rect()) * link_->xScale;
}

double Image::VisibleHeight() {
    (void)EnsureLoaded();
    return HeightOf(link_->Target().Rect()) * link_->yScale;
}

double Image::Area() {
    // Square micrometres to square millimetres: 50000 by 20000 micrometres gives 1000, the same as
    // 50 by 20 millimetres.
    return VisibleWidth() * VisibleHeight() * 0.000001;
}

int32_t Image::IsModified() const {
    const ImageLink& link = *link_;
    const RealRect& clip = link.Target().Rect();
    // Compares with the natural size last learned and does not load, so the answer means something
    // only after a load.
    const bool modified = std::abs(clip.max.x - naturalWidth_) > kGeometryTolerance ||
                          std::abs(clip.max.y - naturalHeight_) > kGeometryTolerance ||
                          link.xScale != 1.0f || link.yScale != 1.0f ||
                          link.rotation * kDegreesPerRadian != 0.0 || link.firstOption != 0 ||
                          link.secondOption != 0 || link.Quality() != 0;
    return modified ? 1 : 0;
}

void Image::SetClip(const RectangleShape& shape, ClipMode mode) {
    if (mode == ClipMode::AsGiven) {
        link_->SetTarget(shape);
        return;
    }
    // Uses the size already known without loading, so the image must be loaded first. For a
    // picture of 1000 by 800, a shape from (-100, 100) to (500, 900) becomes (0, 100) to (500,
    // 800).
    const RealRect picture(0.0, 0.0, width_, height_);
    link_->SetTarget(RectangleShape(picture.Intersection(shape.Rect())));
}

int32_t Image::Info(ImageDescription& record) {
    const ImageLink& link = *link_;
    const RealRect& clip = link.Target().Rect();
    // Asking for the name also loads the image, so it has to come before IsModified, which needs
    // the natural size.
    record.path = DrawnFileName().substr(0, ImageDescription::kPathBytes);
    record.modified = IsModified();
    record.fitFlag = link.fitFlag;
    // The link holds micrometres: 12500 there is stored as 12.5, and SetFromDescription multiplies
    // by 1000 to get back.
    record.clipX = static_cast<float>(clip.min.x * kMillimetresPerMicrometre);
    record.clipY = static_cast<float>(clip.min.y * kMillimetresPerMicrometre);
    record.clipWidth = static_cast<float>(WidthOf(clip) * kMillimetresPerMicrometre);
    record.clipHeight = static_cast<float>(HeightOf(clip) * kMillimetresPerMicrometre);
    record.xScale = link.xScale;
    record.yScale = link.yScale;
    record.rotation = static_cast<float>(link.rotation * kDegreesPerRadian);
    record.offsetX = static_cast<float>(link.offset.x * kMillimetresPerMicrometre);
    record.offsetY = static_cast<float>(link.offset.y * kMillimetresPerMicrometre);
    record.secondOption = link.secondOption;
    record.firstOption = link.firstOption;
    record.quality = link.Quality();
    return 1;
}

void Image::SetFromDescription(const ImageDescription& record) {
    SetHandler(CreateFileHandler(FileName(record.path)));
    DropProxy();
    // SetLink with a given link does not reset the load state, so it is done here; otherwise the
    // former file's size would still be reported.
    Invalidate();
    ImageLink link;
    link.SetTarget(RectangleShape(record.clipX * 1000.0, record.clipY * 1000.0,
                                  record.clipWidth * 1000.0, record.clipHeight * 1000.0));
    link.fitFlag = record.fitFlag;
    link.xScale = record.xScale;
    link.yScale = record.yScale;
    link.rotation = record.rotation * kRadiansPerDegree;
    link.offset = RealPoint(record.offsetX * 1000.0, record.offsetY * 1000.0);
    link.firstOption = record.firstOption;
    link.secondOption = record.secondOption;
    link.SetQuality(record.quality);
    SetLink(&link);
}

int32_t Image::Draw(const Shape& drawn, const Shape& imageRect, const Shape* clip,
                    PageRenderer& renderer, const Style* style) {
    if (Load() == 0) {
        return 0;
    }
    const RealRect d = drawn.Bounds();
    const RealRect r = imageRect.Bounds();
    // Written as a negated test so that a NaN side is refused along with zero and negative ones.
    if (!(WidthOf(r) > 0.0 && HeightOf(r) > 0.0 && WidthOf(d) > 0.0 && HeightOf(d) > 0.0)) {
        return 0;
    }
    // Owns a variant's handler for the length of this call. It is declared before the guard below,
    // so drawHandler_ is cleared before the variant is destroyed and never points to a dead
    // handler.
    std::unique_ptr<ImageFileHandler> variant;
    ImageFileHandler* chosen = nullptr;
    if (renderer.UsesImageProxies() != 0) {
        chosen = ActiveHandler();
    } else {
        FindQualityVariant(drawn, imageRect, variant);
        chosen = variant != nullptr ? variant.get() : handler_.Get();
    }
    if (chosen == nullptr) {
        return 0;
    }
    // The renderer asks DrawnFileName which file to draw while the handler runs.
    struct ClearOnExit {
        ImageFileHandler*& drawing;
        ~ClearOnExit() { drawing = nullptr; }
    } clear{drawHandler_};
    drawHandler_ = chosen;
    return chosen->Draw(*this, drawn, imageRect, clip, renderer, style) != 0 ? 1 : 0;
}

std::string Image::DrawnFileName() {
    (void)EnsureLoaded();
    return FullPathOf(drawHandler_ != nullptr ? drawHandler_ : handler_.Get());
}

std::string Image::EffectiveFileName() {
    (void)EnsureLoaded();
    return FullPathOf(ActiveHandler());
}

const FileName& Image::ImageFileName() {
    (void)EnsureLoaded();
    return handler_ ? handler_->GetImageFileName() : EmptyFileName();
}

void Image::SetImageCache(FileCache* cache) {
    imageCache = cache;
}

FileCache* Image::ImageCache() {
    return imageCache;
}

void Image::DropProxy() {
    // The cache is told by file name, so the release must happen while proxy_ still holds the
    // handler. Clearing the flag afterwards keeps a second call from giving the reference back
    // twice.
    if (proxyCached_ && proxy_ && imageCache != nullptr) {
        (void)imageCache->Release(proxy_->GetImageFileName());
    }
    proxyCached_ = false;
    proxy_.AssignPointer(nullptr);
}

void Image::SetProxy(std::unique_ptr<ImageFileHandler> proxy, bool cached) {
    DropProxy();
    proxy_.AssignPointer(proxy.release());
    proxyCached_ = cached && proxy_;
}

void Image::HoldCopiedProxy() {
    // Overwrites the flag, so any earlier reference must already be dropped. It takes AddRef's
    // answer, so DropProxy later releases only a reference that was really added.
    proxyCached_ =
        proxy_ && imageCache != nullptr && imageCache->AddRef(proxy_->GetImageFileName());
}

UT_TypedError Image::Read(coll::BinaryInStream& in) {
    VirtualInlineRef<ImageFileHandler> handler;
    std::string name;
    ImageLink link;
    if (VersionAtLeast(2, 2)) {
        if (const UT_TypedError status = handler.ReadVersioned(in); !status.IsOk()) {
            return status;
        }
        ReadString(in, name);
    } else {
        FileName file, unused;
        ReadFileName(in, file);
        // The second name and the two numbers are not used, but must be read to bring the stream
        // to the image's name.
        ReadFileName(in, unused);
        int16_t ignored[2] = {};
        in.Get(ignored, 2);
        ReadString(in, name);
        FileName found;
        if (in.Good()) {
            (void)ResolveUnderSearchRoots(file, found);
            handler.AssignPointer(CreateFileHandler(found).release());
        }
    }
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    if (const UT_TypedError status = link.ReadVersioned(in); !status.IsOk()) {
        return status;
    }
    // Everything so far went into locals, so the early returns above leave the image as it was.
    // From here on nothing can return an error.
    TakeRead(handler_, handler);
    DropProxy();
    Invalidate();
    name_ = name;
    SetLink(&link);
    return UT_TypedError::Ok();
}

UT_TypedError Image::Write(coll::BinaryOutStream& out, bool inPlace) {
    // The order must match the current branch of Read: handler, name, link. The preview is not
    // stored, since Load looks for it again.
    if (const UT_TypedError status = handler_.WriteVersioned(out, inPlace); !status.IsOk()) {
        return status;
    }
    WriteString(out, name_);
    return link_->WriteVersioned(out, inPlace);
}
