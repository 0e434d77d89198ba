#include "Utility/UT_PaperSize.h"

#include <cmath>
#include <iterator>

namespace {

// Sizes closer than this count as the same; it is the geometry tolerance in micrometres.
constexpr double kSizeTolerance = 0.1;

// Letter, the size a custom paper takes for a missing dimension.
constexpr double kFallbackWidth = 215900.0;
constexpr double kFallbackHeight = 279400.0;

struct PaperEntry {
    int32_t type;
    double width;
    double height;
};

// The standard papers in micrometres. Types missing here are not standard papers.
constexpr PaperEntry kPapers[] = {
    {1, 210000.0, 297000.0},
    {2, 210000.0, 297000.0},
    {3, 197000.0, 278600.0},
    {4, 148000.0, 210000.0},
    {5, 215900.0, 279400.0},
    {6, 215900.0, 279400.0},
    {7, 203000.0, 257000.0},
    {8, 175900.0, 239400.0},
    {9, 215900.0, 355600.0},
    {11, 250000.0, 253000.0},
    {12, 176000.0, 250000.0},
    // An envelope given in inches; its height is 8.88 in x 25400 as computed in double.
    {15, 85852.0, 225552.00000000003},
    {16, 104902.0, 241300.0},
    {20, 2794000.0, 5588000.0},
    {21, 4114800.0, 5816600.0},
    {22, 2895600.0, 4114800.0},
    {30, 297000.0, 420000.0},
};

const PaperEntry* FindPaper(int32_t type) {
    for (const PaperEntry& entry : kPapers) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

UT_PaperSize::UT_PaperSize(int32_t pageType, int32_t landscapeFlag) : landscape(landscapeFlag) {
    SetType(pageType);
}

void UT_PaperSize::SetType(int32_t pageType) {
    if (pageType == CustomType) {
        type_ = CustomType;
        return;
    }
    const PaperEntry* entry = FindPaper(pageType);
    if (entry == nullptr) {
        entry = FindPaper(DefaultType);
    }
    type_ = entry->type;
    SetPortrait(entry->width, entry->height);
}

void UT_PaperSize::SetCustomSize(double width, double height) {
    type_ = CustomType;
    if (std::fabs(width) <= kSizeTolerance) {
        width = kFallbackWidth;
    }
    if (std::fabs(height) <= kSizeTolerance) {
        height = kFallbackHeight;
    }
    SetPortrait(width, height);
}

void UT_PaperSize::SetPortrait(double a, double b) {
    if (b + kSizeTolerance >= a) {
        width_ = a;
        height_ = b;
    } else {
        width_ = b;
        height_ = a;
    }
}

void UT_PaperSize::GetSize(double& width, double& height) const {
    width = GetWidth();
    height = GetHeight();
}

double UT_PaperSize::GetWidth() const {
    return landscape != 0 ? height_ : width_;
}

double UT_PaperSize::GetHeight() const {
    return landscape != 0 ? width_ : height_;
}

void UT_PaperSize::SetStoredFields(int32_t pageType, double width, double height,
                                   int32_t landscapeFlag) {
    type_ = pageType;
    width_ = width;
    height_ = height;
    landscape = landscapeFlag;
}
