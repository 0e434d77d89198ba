/*
 * Keeps objects that other programs embedded in a book and draws them from the bitmap cached in
 * their storage. ReadEmbeddedStorage copies a compound-file storage into memory and
 * WriteEmbeddedStorage puts it back; in between, the bytes stay constant and are shared by clones.
 * When an object is given a storage, TakeStorage looks for the presentation stream, and
 * ReadCachedPicture extracts the extent and, through BitmapFromPresentation, the bitmap.
 * RenderToFile draws that bitmap, or a crossed frame without one. Constructors and destructor
 * maintain one process-wide list of live objects.
 */
#include "Graphic/EmbeddedObject.h"

#include "CompoundFile/CompoundFile.h"
#include "Utility/UT_FactoryTable.h"
#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_SurfaceBitmap.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr double kPointsPerMicrometre = 72.0 / 25400.0;
constexpr int32_t kMaxPictureSide = 32767;
constexpr float kMaxPixelsPerInch = 100000.0F;

// The presentation the other program cached: the first one, as most programs write.
constexpr std::u16string_view kPresentationStream = u"\x0002OlePres000";
// Clipboard format numbers a presentation names its data by.
constexpr uint32_t kFormatDib = 8;
// A clipboard format given by number rather than by name.
constexpr uint32_t kFormatByNumber1 = 0xFFFFFFFF;
constexpr uint32_t kFormatByNumber2 = 0xFFFFFFFE;
constexpr size_t kFileHeaderBytes = wu::FileHeaderSize;
constexpr size_t kInfoHeaderBytes = wu::InfoHeaderSize;

// The list is allocated once and never freed, so an object destroyed during static teardown can
// still take itself off it. Its entries are plain pointers that own nothing.
std::vector<EmbeddedObject*>& Live() {
    static std::vector<EmbeddedObject*>* live = [] {
        auto* list = new std::vector<EmbeddedObject*>;
        list->reserve(64);
        return list;
    }();
    return *live;
}

// Blank objects share this one empty storage, so storage_ is never null and Storage() can
// dereference it without a test.
const std::shared_ptr<const EmbeddedStorage>& EmptyStorage() {
    static const auto* empty =
        new std::shared_ptr<const EmbeddedStorage>(std::make_shared<const EmbeddedStorage>());
    return *empty;
}

// Bounds-checked little-endian reads over the presentation's bytes.
class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool U32(uint32_t& value) {
        // at_ never passes the end, so this subtraction cannot wrap. A failed read or skip leaves
        // the position where it was.
        if (bytes_.size() - at_ < 4) {
            return false;
        }
        value = static_cast<uint32_t>(bytes_[at_]) | (static_cast<uint32_t>(bytes_[at_ + 1]) << 8) |
                (static_cast<uint32_t>(bytes_[at_ + 2]) << 16) |
                (static_cast<uint32_t>(bytes_[at_ + 3]) << 24);
        at_ += 4;
        return true;
    }
    bool Skip(uint64_t count) {
        if (bytes_.size() - at_ < count) {
            return false;
        }
        at_ += static_cast<size_t>(count);
        return true;
    }
    size_t Left() const { return bytes_.size() - at_; }
    size_t At() const { return at_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// The bitmap file a presentation's bitmap makes: its own bytes behind a file header whose pixel
// offset follows the info header and colour table. The bitmap check decides whether it is
// usable.
std::shared_ptr<WU_Dib> BitmapFromPresentation(const std::vector<uint8_t>& bytes, size_t at,
                                               size_t size) {
    if (size < kInfoHeaderBytes) {
        return nullptr;
    }
    std::vector<uint8_t> block(kFileHeaderBytes + size);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), size,
                block.begin() + kFileHeaderBytes);
    const uint32_t headerSize = wu::GetU32(block, wu::field::HeaderSize);
    const uint16_t bits = wu::GetU16(block, wu::field::BitCount);
    const uint32_t compression = wu::GetU32(block, wu::field::Compression);
    const uint32_t used = wu::GetU32(block, wu::field::ColoursUsed);
    if (headerSize < kInfoHeaderBytes || headerSize > size) {
        return nullptr;
    }
    // 64-bit arithmetic keeps a huge colour count from wrapping before the offset is compared with
    // the block. An 8-bit bitmap that gives no count has 256 colours, so 1024 table bytes; with
    // the usual 14-byte file header and 40-byte info header its pixels start at 14 + 40 + 1024 =
    // 1078.
    uint64_t table = 0;
    if (bits <= 8) {
        table = 4ULL * (used != 0 ? used : (1ULL << bits));
    } else if (compression == wu::CompressionBitfields && headerSize == kInfoHeaderBytes) {
        // Three 32-bit channel masks follow a plain info header; a longer header counts them in
        // its own size.
        table = 12;
    }
    const uint64_t offset = kFileHeaderBytes + headerSize + table;
    if (offset > block.size()) {
        return nullptr;
    }
    wu::PutU16(block, wu::field::Signature, wu::BitmapSignature);
    wu::PutU32(block, wu::field::FileSize, static_cast<uint32_t>(block.size()));
    wu::PutU32(block, wu::field::PixelOffset, static_cast<uint32_t>(offset));
    auto dib = std::make_shared<WU_Dib>();
    if (dib->SetBlock(std::move(block)) != wu::BitmapProblem::None) {
        return nullptr;
    }
    return dib;
}

// A grey frame with its diagonals: where the object stands when it has no picture we can show.
void DrawPlaceholder(WU_DeviceContext& context, int32_t width, int32_t height) {
    const UT_Colour grey(128, 128, 128, 255);
    context.SetPen(WU_Pen{WU_PenStyle::Solid, 0.0, grey});
    // The null brush leaves the inside unfilled, so the background shows between the lines.
    context.SetBrush(WU_Brush{WU_BrushStyle::Null});
    context.Rectangle(UT_IntRect{0, 0, width, height});
    context.MoveTo(0, 0);
    context.LineTo(width - 1, height - 1);
    context.MoveTo(width - 1, 0);
    context.LineTo(0, height - 1);
}

} // namespace

bool operator==(const EmbeddedStorage& a, const EmbeddedStorage& b) {
    // Comparing the storages comes back here for each deeper level. Order counts: the same streams
    // listed differently are unequal.
    if (a.streams.size() != b.streams.size() || a.storages != b.storages) {
        return false;
    }
    for (size_t i = 0; i < a.streams.size(); ++i) {
        if (a.streams[i].name != b.streams[i].name || a.streams[i].bytes != b.streams[i].bytes) {
            return false;
        }
    }
    return true;
}

// Collects into a local copy and moves it to out only at the end, so a failure at any depth leaves
// out as it was. Streams and storages go to separate lists, so how the two were interleaved is not
// recorded.
bool ReadEmbeddedStorage(CfStorage& from, EmbeddedStorage& out) {
    std::vector<CfStat> children;
    if (from.Enumerate(children) != CfResult::Ok) {
        return false;
    }
    EmbeddedStorage read;
    for (const CfStat& child : children) {
        if (child.type == CfElementType::Stream) {
            std::shared_ptr<CfStream> stream;
            if (from.OpenStream(child.name, CfRead, stream) != CfResult::Ok) {
                return false;
            }
            EmbeddedStorage::Stream kept{child.name, {}};
            try {
                kept.bytes.resize(static_cast<size_t>(stream->Size()));
            } catch (const std::bad_alloc&) {
                return false;
            }
            size_t got = 0;
            // A short read counts as a failure, since the kept bytes would otherwise end in zeros
            // left by resize.
            if (stream->Read(kept.bytes, got) != CfResult::Ok || got != kept.bytes.size()) {
                return false;
            }
            read.streams.push_back(std::move(kept));
        } else {
            // Depth is bounded by the compound-file reader, which refuses deeper trees.
            std::shared_ptr<CfStorage> storage;
            if (from.OpenStorage(child.name, CfRead, storage) != CfResult::Ok) {
                return false;
            }
            EmbeddedStorage::Child kept{child.name, {}};
            if (!ReadEmbeddedStorage(*storage, kept.storage)) {
                return false;
            }
            read.storages.push_back(std::move(kept));
        }
    }
    out = std::move(read);
    return true;
}

// Writes the streams of a level first, then descends into its storages. It stops at the first
// failure and takes nothing back, so after false the target may hold part of the tree.
bool WriteEmbeddedStorage(CfStorage& into, const EmbeddedStorage& storage) {
    for (const EmbeddedStorage::Stream& kept : storage.streams) {
        std::shared_ptr<CfStream> stream;
        size_t written = 0;
        if (into.CreateStream(kept.name, CfReadWrite | CfCreate, stream) != CfResult::Ok ||
            stream->Write(kept.bytes, written) != CfResult::Ok || written != kept.bytes.size()) {
            return false;
        }
    }
    for (const EmbeddedStorage::Child& kept : storage.storages) {
        std::shared_ptr<CfStorage> child;
        if (into.CreateStorage(kept.name, CfReadWrite | CfCreate, child) != CfResult::Ok ||
            !WriteEmbeddedStorage(*child, kept.storage)) {
            return false;
        }
    }
    return true;
}

// Walks the header front to back and assigns the outputs only after the last check. With a
// numbered format and an empty device block the header takes 4 + 4 + 4 + 28 = 40 bytes, so the
// data starts at offset 40. True does not promise a bitmap: picture is null for other formats or
// unusable data, while the extent is set.
bool ReadCachedPicture(const std::vector<uint8_t>& presentation, int32_t& width, int32_t& height,
                       std::shared_ptr<WU_Dib>& picture) {
    ByteReader in(presentation);
    uint32_t marker = 0;
    uint32_t format = 0;
    if (!in.U32(marker)) {
        return false;
    }
    // Any marker other than these two is taken as the length of a format name. Zero skips nothing
    // and leaves format at 0, so the extent is still read but no bitmap is made.
    if (marker == kFormatByNumber1 || marker == kFormatByNumber2) {
        if (!in.U32(format)) {
            return false;
        }
    } else if (!in.Skip(marker)) {
        // A format given by its name (none we draw), whose name the stream does not hold.
        return false;
    }
    uint32_t deviceSize = 0;
    // The device block's size includes its own four bytes: 4 means nothing follows, and a smaller
    // value would make the subtraction wrap.
    if (!in.U32(deviceSize) || deviceSize < 4 || !in.Skip(deviceSize - 4ULL)) {
        return false;
    }
    // Then the aspect, the index, the advise flags, a reserved word, the extent and the size of
    // the data that follows.
    std::array<uint32_t, 7> words{};
    for (uint32_t& word : words) {
        if (!in.U32(word)) {
            return false;
        }
    }
    const uint32_t size = words[6];
    const auto signedW = static_cast<int32_t>(words[4]);
    const auto signedH = static_cast<int32_t>(words[5]);
    // BitmapFromPresentation copies without a check of its own and relies on the data lying wholly
    // inside the stream. Extents from 0x80000000 up turn negative in the casts and are refused
    // here.
    if (size > in.Left() || signedW < 0 || signedH < 0) {
        return false;
    }
    width = signedW;
    height = signedH;
    picture = format == kFormatDib ? BitmapFromPresentation(presentation, in.At(), size) : nullptr;
    return true;
}

void RegisterEmbeddedObjectKind() {
    auto& factory = UT_FactoryTable<ImageSource>::Shared();
    if (!factory.HasCreator(EmbeddedObject::kTypeCode)) {
        (void)factory.SetCreator(EmbeddedObject::kTypeCode,
                                 [](int32_t) -> std::unique_ptr<ImageSource> {
                                     return std::make_unique<EmbeddedObject>();
                                 });
    }
}

const FileName& EmbeddedObject::RegistryName() {
    static const auto* name = new FileName("\\ole");
    return *name;
}

// Entering the live list is the last step of each constructor: if an earlier step throws, no
// destructor runs, and no stale pointer stays behind.
EmbeddedObject::EmbeddedObject() : storage_(EmptyStorage()) {
    Live().push_back(this);
}

EmbeddedObject::EmbeddedObject(EmbeddedStorage storage, const UT_IntRect& rect) : rect_(rect) {
    TakeStorage(std::make_shared<const EmbeddedStorage>(std::move(storage)));
    Live().push_back(this);
}

// The copy shares the storage and the decoded bitmap by pointer. A later SetStored on either
// object swaps only its own pointers.
EmbeddedObject::EmbeddedObject(const EmbeddedObject& other, UT_ReferenceResolver& resolver)
    : ImageSource(other, resolver), storage_(other.storage_), picture_(other.picture_),
      extentWidth_(other.extentWidth_), extentHeight_(other.extentHeight_), rect_(other.rect_),
      changed_(other.changed_), invalid_(other.invalid_) {
    Live().push_back(this);
}

EmbeddedObject::~EmbeddedObject() {
    auto& live = Live();
    // remove keeps the remaining entries in order, so the list stays oldest first.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::unique_ptr<ImageSource> EmbeddedObject::Clone(UT_ReferenceResolver& resolver) const {
    return std::make_unique<EmbeddedObject>(*this, resolver);
}

// Adding a half before truncation rounds to the nearest point, which works because extents are
// never negative. An extent of 1000 is 10000 micrometres, about 28.35 points, and gives 28; 2540
// gives 72.
int32_t EmbeddedObject::WholeWidth() const {
    return static_cast<int32_t>(Width() * kPointsPerMicrometre + 0.5);
}

int32_t EmbeddedObject::WholeHeight() const {
    return static_cast<int32_t>(Height() * kPointsPerMicrometre + 0.5);
}

bool EmbeddedObject::HasCachedPicture() const {
    return picture_ != nullptr;
}

void EmbeddedObject::SetItemRect(const UT_IntRect& rect) {
    if (rect != rect_) {
        rect_ = rect;
        changed_ = true;
    }
}

void EmbeddedObject::SetStored(EmbeddedStorage storage, const UT_IntRect& rect) {
    TakeStorage(std::make_shared<const EmbeddedStorage>(std::move(storage)));
    rect_ = rect;
    changed_ = true;
}

void EmbeddedObject::TakeStorage(std::shared_ptr<const EmbeddedStorage> storage) {
    storage_ = std::move(storage);
    // Forget the former picture and extent first: ReadCachedPicture sets nothing when it fails,
    // and a storage without a readable presentation must report size 0 and draw the placeholder.
    picture_.reset();
    extentWidth_ = extentHeight_ = 0;
    for (const EmbeddedStorage::Stream& stream : storage_->streams) {
        if (stream.name == kPresentationStream) {
            (void)ReadCachedPicture(stream.bytes, extentWidth_, extentHeight_, picture_);
        }
    }
}

bool EmbeddedObject::RenderToFile(const std::string& path, int32_t pixelsWide, int32_t pixelsHigh,
                                  float xPixelsPerInch, float yPixelsPerInch) {
    // The picture is as current as it will get, whether or not the file comes out.
    changed_ = false;
    // Written as accepted ranges so that a NaN, which fails each of these comparisons, is refused.
    const bool resolutions = xPixelsPerInch >= 1.0F && xPixelsPerInch <= kMaxPixelsPerInch &&
                             yPixelsPerInch >= 1.0F && yPixelsPerInch <= kMaxPixelsPerInch;
    if (!resolutions || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxPictureSide ||
        pixelsHigh > kMaxPictureSide) {
        return false;
    }
    try {
        WU_CairoImageSurface image(pixelsWide, pixelsHigh);
        if (!image.IsValid()) {
            return false;
        }
        // The device context takes a single whole resolution, rounded from the horizontal one; the
        // vertical one reaches only the file writer.
        WU_DeviceContext context(image.Metrics(static_cast<int32_t>(xPixelsPerInch + 0.5F)),
                                 &image);
        if (picture_ != nullptr) {
            picture_->Draw(context, UT_IntRect{0, 0, pixelsWide, pixelsHigh}, picture_->GetRect());
        } else {
            DrawPlaceholder(context, pixelsWide, pixelsHigh);
        }
        return WU_WriteSurfaceBitmapFile(image, path, xPixelsPerInch, yPixelsPerInch);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Making or destroying an embedded object alters this list, so a loop over it must do neither.
const std::vector<EmbeddedObject*>& EmbeddedObject::LiveObjects() {
    return Live();
}

int32_t EmbeddedObject::LiveIndexOf(const EmbeddedObject* object) {
    const auto& live = Live();
    const auto found = std::find(live.begin(), live.end(), object);
    return found == live.end() ? -1 : static_cast<int32_t>(found - live.begin());
}
