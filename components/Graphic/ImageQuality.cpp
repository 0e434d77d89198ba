/*
 * Looks beside an image's file for smaller files that can be drawn in its place. FindProxy keeps a
 * handler for a preview in the image itself, while FindQualityVariant hands one to its caller,
 * chosen by how large the image is drawn. For that, QualityLevel turns the two rectangles into a
 * starting level and QualityIterator climbs from there until a usable variant turns up or High is
 * reached.
 */
#include "Graphic/ImageQuality.h"

#include "FileStorage/FileCache.h"
#include "Graphic/Image.h"
#include "Shape/Shape.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_Paths.h"

#include <algorithm>

namespace {

constexpr std::array<std::string_view, 4> kLevelNames{"low", "med", "medhigh", "high"};

// Quality values at or below which a level suffices.
constexpr double kLowUpTo = 80.0;
constexpr double kMediumUpTo = 150.0;
constexpr double kMediumHighUpTo = 250.0;
// Drawing at the image's own size gives 300, which is High; half size gives 150, still Medium.
constexpr double kValuePerRatio = 300.0;

} // namespace

QualityLevel::QualityLevel(const Shape& drawn, const Shape& imageRect) {
    const RealRect d = drawn.Bounds();
    const RealRect r = imageRect.Bounds();
    // The axis drawn larger decides: ratios of 0.2 and 0.5 give 0.5, so a value of 150 and level
    // Medium.
    const double ratio = std::max((d.max.x - d.min.x) / (r.max.x - r.min.x),
                                  (d.max.y - d.min.y) / (r.max.y - r.min.y));
    value = ratio * kValuePerRatio;
    level = value <= kLowUpTo          ? Low
            : value <= kMediumUpTo     ? Medium
            : value <= kMediumHighUpTo ? MediumHigh
                                       : High;
}

// Starting at Medium, the calls answer true at Medium, true at MediumHigh, then false at High, and
// stay false after that.
bool QualityIterator::Next() {
    if (!started_) {
        started_ = true;
    } else if (level_ < QualityLevel::High) {
        ++level_;
    }
    return level_ < QualityLevel::High;
}

std::string_view QualityIterator::Name() const {
    return kLevelNames[static_cast<size_t>(std::clamp<int32_t>(level_, 0, QualityLevel::High))];
}

void Image::FindProxy() {
    // A proxy is kept only while its file still exists; otherwise it is dropped before a new
    // search.
    if (proxy_ && FileExists(proxy_->GetImageFileName().FullPath())) {
        return;
    }
    DropProxy();
    if (!handler_) {
        return;
    }
    std::string folder, name, extension;
    SplitPath(handler_->GetImageFileName().FullPath(), folder, name, extension);
    AppendPathComponent(folder, kPreviewFolder);
    const std::string previews = FileName(folder, 1).FullPath();
    std::string found;
    // The search stops at the first extension that exists, so the order of the list sets the
    // preference and `found` is that file.
    const bool exists =
        std::any_of(kPreviewExtensions.begin(), kPreviewExtensions.end(),
                    [&](std::string_view ext) { return FileExistsIn(previews, name, ext, found); });
    if (!exists) {
        return;
    }
    FileName preview;
    // Without a cache, or when it does not take the file, the preview is opened from where it was
    // found.
    const bool cached = ImageCache() != nullptr && ImageCache()->Add(found, preview);
    if (!cached) {
        preview = FileName(found);
    }
    std::unique_ptr<ImageFileHandler> made = Image::CreateFileHandler(preview);
    if (made == nullptr && cached) {
        (void)ImageCache()->Release(preview);
    }
    SetProxy(std::move(made), cached);
}

void Image::FindQualityVariant(const Shape& drawn, const Shape& imageRect,
                               std::unique_ptr<ImageFileHandler>& variant) const {
    if (!handler_) {
        return;
    }
    std::string folder, name, extension;
    SplitPath(handler_->GetImageFileName().FullPath(), folder, name, extension);
    QualityIterator levels{QualityLevel(drawn, imageRect)};
    if (!levels.Next()) {
        return;
    }
    // A file for which no handler can be made does not end the search; the next level is tried.
    // Starting at Medium, "med" and then "medhigh" are searched, never "low", which would be too
    // coarse.
    while (variant == nullptr) {
        std::string path;
        if (FindVariantFile(folder, levels.Name(), name, path) != 0) {
            variant = Image::CreateFileHandler(FileName(path));
        }
        if (!levels.Next()) {
            break;
        }
    }
}

int32_t Image::FindVariantFile(std::string_view folder, std::string_view level,
                               std::string_view name, std::string& path) {
    std::string variants(folder);
    AppendPathComponent(variants, level);
    for (const std::string_view extension : kVariantExtensions) {
        if (FileExistsIn(variants, name, extension, path)) {
            return 1;
        }
    }
    return 0;
}
