/*
 * Loads a placeable metafile and plays it scaled into a rectangle or onto an image saved as a
 * bitmap. Load reads the file and hands its bytes to LoadBytes, which checks the header, decodes
 * the rest and then stores program, box and size together. Play and SaveAsBitmap refuse to run
 * until placement_ is set, and SaveAsBitmap draws through Play. The outcome of the last load stays
 * in problem_.
 */
#include "WindowsUtility/WU_Metafile.h"

#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_MetafilePlayer.h"
#include "WindowsUtility/WU_SurfaceBitmap.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr double kMicrometresPerInch = 25400.0;
// Sides of the image SaveAsBitmap draws on.
constexpr int32_t kMaxBitmapSide = 32767;
constexpr double kMaxDotsPerInch = 100000.0;

// Low byte first: 0x10 0xFF reads as -240, so box sides may be negative. The caller must have
// checked that at + 1 is in range.
int16_t ShortAt(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t LongAt(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

} // namespace

WU_Metafile::WU_Metafile(std::string_view fileName) {
    (void)Load(fileName);
}

void WU_Metafile::Clear() {
    // The file name is kept, because Load sets it before LoadBytes clears a second time.
    placement_.reset();
    program_ = WU_MetafileProgram{};
    problem_ = WU_MetafileProblem::None;
    width_ = 0.0;
    height_ = 0.0;
}

WU_MetafileProblem WU_Metafile::Load(std::string_view fileName) {
    Clear();
    fileName_ = fileName;
    if (fileName.empty()) {
        return problem_;
    }
    std::ifstream file(fileName_, std::ios::binary);
    if (!file.is_open()) {
        return problem_ = WU_MetafileProblem::CannotOpen;
    }
    std::vector<uint8_t> bytes;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return problem_ = WU_MetafileProblem::CannotOpen;
    }
    // Checked before the resize, so an oversized file costs no memory.
    if (static_cast<uint64_t>(size) > WU_MaxMetafileBytes + kPlaceableHeaderBytes) {
        return problem_ = WU_MetafileProblem::TooLarge;
    }
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (file.gcount() != size) {
        return problem_ = WU_MetafileProblem::CannotOpen;
    }
    return LoadBytes(bytes);
}

WU_MetafileProblem WU_Metafile::LoadBytes(std::span<const uint8_t> bytes) {
    Clear();
    if (bytes.size() < 4 || LongAt(bytes, 0) != kPlaceableKey) {
        return problem_ = WU_MetafileProblem::NotPlaceable;
    }
    // Only the key has been read so far; the fields below reach up to offset 15 and need the
    // header to be complete.
    if (bytes.size() < kPlaceableHeaderBytes) {
        return problem_ = WU_MetafileProblem::TooShort;
    }
    Placement placement{ShortAt(bytes, 6), ShortAt(bytes, 8), ShortAt(bytes, 10),
                        ShortAt(bytes, 12), static_cast<uint16_t>(ShortAt(bytes, 14))};
    // A box without width or height, or with no resolution, maps to nothing.
    if (placement.unitsPerInch == 0 || placement.right <= placement.left ||
        placement.bottom <= placement.top) {
        return problem_ = WU_MetafileProblem::BadBounds;
    }
    // Decoding into a local keeps a failed load from leaving a partial program behind.
    WU_MetafileProgram program;
    problem_ = WU_DecodeMetafile(bytes.subspan(kPlaceableHeaderBytes), program);
    if (problem_ != WU_MetafileProblem::None) {
        return problem_;
    }
    program_ = std::move(program);
    placement_ = placement;
    // A box 2880 wide at 1440 units per inch is 2 inches, or 50800 micrometres.
    width_ = static_cast<double>(placement.right - placement.left) / placement.unitsPerInch *
             kMicrometresPerInch;
    height_ = static_cast<double>(placement.bottom - placement.top) / placement.unitsPerInch *
              kMicrometresPerInch;
    return problem_;
}

bool WU_Metafile::Play(WU_DeviceContext& context, const UT_IntRect& rect) const {
    if (!placement_ || context.Surface() == nullptr) {
        return false;
    }
    context.SaveState();
    DeviceMetrics& metrics = context.Metrics();
    const Placement& box = *placement_;
    // Anisotropic mapping scales each axis on its own, so the box fills rect whatever its
    // proportions: 2880 units across a rect 960 wide put 3 units on each device unit.
    bool mapped = metrics.SetMappingMode(WU_MappingMode::Anisotropic);
    mapped = mapped && metrics.SetWindowExtent({box.right - box.left, box.bottom - box.top});
    mapped = mapped && metrics.SetViewportExtent({rect.right - rect.left, rect.bottom - rect.top});
    if (mapped) {
        metrics.windowOrigin = {box.left, box.top};
        metrics.viewportOrigin = {rect.left, rect.top};
        WU_MetafilePlayer(program_, context).Play();
    }
    // Reached also when a mapping step was refused, so the save above is still matched.
    context.RestoreState();
    return mapped;
}

bool WU_Metafile::SaveAsBitmap(const std::string& path, int32_t width, int32_t height,
                               double xDotsPerInch, double yDotsPerInch) const {
    // NaN fails these comparisons too, and the bounds keep the cast to int32_t below in range.
    const bool resolutions = xDotsPerInch >= 1 && xDotsPerInch <= kMaxDotsPerInch &&
                             yDotsPerInch >= 1 && yDotsPerInch <= kMaxDotsPerInch;
    if (!placement_ || !resolutions || width <= 0 || height <= 0 || width > kMaxBitmapSide ||
        height > kMaxBitmapSide) {
        return false;
    }
    WU_CairoImageSurface image(width, height);
    if (!image.IsValid()) {
        return false;
    }
    // The context is given a pointer to image, which is declared first and so outlives it.
    WU_DeviceContext context(image.Metrics(static_cast<int32_t>(xDotsPerInch + 0.5)), &image);
    if (!Play(context, UT_IntRect{0, 0, width, height})) {
        return false;
    }
    return WU_WriteSurfaceBitmapFile(image, path, xDotsPerInch, yDotsPerInch);
}
