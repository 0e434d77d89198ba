// The kinds written in the engine's language: documents sized by their header line, and clip
// art loaded into the engine.

#include "Graphic/ImageHandlers.h"

#include "Rendara/Rendara.h"
#include "RendaraUtility/RdDocumentHeader.h"

#include <cmath>

namespace {

// The header's extent, and its origin for the caller that keeps it; 0 x 0 without a header.
int32_t MeasureDocument(const FileName& file, int32_t& a, int32_t& b, double& width, double& height,
                        double* originX = nullptr, double* originY = nullptr) {
    // A file that may not be opened reads as one without a header.
    const RdDocumentHeader header(MayOpenImageFile(file.FullPath()) ? file : FileName());
    width = header.Width();
    height = header.Height();
    a = WholeMillimetres(width);
    b = WholeMillimetres(height);
    if (originX != nullptr && originY != nullptr) {
        *originX = header.OriginX();
        *originY = header.OriginY();
    }
    return header.IsValid() ? 1 : 0;
}

} // namespace

int32_t RdDocumentImageHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    return MeasureDocument(GetImageFileName(), a, b, width, height, &originX_, &originY_);
}

int32_t CwpImageHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    return MeasureDocument(GetImageFileName(), a, b, width, height);
}

void ClipArtImageHandler::FreeClipArt::operator()(RD_Clipart* clipArt) const {
    RD_free_clipart(clipArt);
}

void ClipArtImageHandler::FreeInfo::operator()(double* info) const {
    RD_free_clipart_info(info);
}

// The information block goes before the clip art it was taken from.
ClipArtImageHandler::~ClipArtImageHandler() {
    info_.reset();
    clipArt_.reset();
}

int32_t ClipArtImageHandler::Open() {
    info_.reset();
    clipArt_.reset();
    originX_ = originY_ = 0.0;
    // The resolved path: a name held below a search root loads the file that root holds.
    const std::string& path = GetImageFileName().FullPath();
    if (path.empty() || !MayOpenImageFile(path))
        return 0;
    clipArt_.reset(RD_load_clipart(path.c_str(), 0));
    if (!clipArt_)
        return 0;
    info_.reset(RD_clipart_info(clipArt_.get(), "enja"));
    if (!info_)
        return 0;
    const double* box = info_.get();
    originX_ = box[0] * 1000.0;
    originY_ = box[1] * 1000.0;
    return 1;
}

int32_t ClipArtImageHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    const double* box = info_.get();
    if (box == nullptr || !std::isfinite(box[2] - box[0]) || !std::isfinite(box[3] - box[1])) {
        width = height = kClipArtWithoutBoxSize;
        a = b = kClipArtWithoutBoxUnits;
        return 0;
    }
    width = (box[2] - box[0]) * 1000.0;
    height = (box[3] - box[1]) * 1000.0;
    a = WholeMillimetres(width);
    b = WholeMillimetres(height);
    return 1;
}
