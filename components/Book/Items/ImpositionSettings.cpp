/*
 * Keeps the sheet and placement settings, derives the size of one page from them and stores them
 * as a versioned record. The setters and the constructor hold the 16-bit fields within range,
 * which is what lets Write narrow them without loss. The page size is not kept: GetPageSize works
 * it out on each call from the sheet, the layout type and the orientation. Read and Write must go
 * through the fields in the same order.
 */
#include "Book/Items/ImpositionSettings.h"

#include "Book/BookStreamStatus.h"
#include "Unit/Length.h"

#include <limits>

namespace {

// The range is -32768 to 32767; 32768, narrowed on writing, would come back as -32768.
bool FitsStoredShort(int32_t value) {
    return value >= std::numeric_limits<int16_t>::min() &&
           value <= std::numeric_limits<int16_t>::max();
}

// Only the type and the landscape flag are checked; the sheet's measurements are not limited here.
bool FitsStoredForm(const UT_PaperSize& sheet) {
    return FitsStoredShort(sheet.GetType()) && FitsStoredShort(sheet.landscape);
}

// Sets `field` when the value fits its 16-bit stored form.
bool SetShortField(int32_t& field, int32_t value) {
    if (!FitsStoredShort(value)) {
        return false;
    }
    field = value;
    return true;
}

int32_t GetShort(coll::BinaryInStream& in) {
    int16_t value = 0;
    in.Get(value);
    return value;
}

// How a layout type cuts pages out of its sheet.
struct PageCut {
    int32_t layoutType;
    int32_t widthDivisor;
    int32_t heightDivisor;
    // The page is turned to the asked orientation.
    bool orients;
};

// Type 8, for example, keeps the width and takes a third of the height, so a 210000 by 297000
// sheet gives 210000 by 99000. Only type 1 halves both sides, which keeps the sheet's proportions,
// so it needs no turning.
constexpr PageCut kPageCuts[] = {
    {1, 2, 2, false}, {2, 1, 2, true}, {4, 1, 2, true}, {11, 1, 2, true}, {3, 2, 1, true},
    {5, 2, 1, true},  {8, 1, 3, true}, {9, 1, 3, true}, {10, 1, 4, true},
};

// Null means the type has no cut, and the page is then the whole sheet.
const PageCut* FindPageCut(int32_t layoutType) {
    for (const PageCut& cut : kPageCuts) {
        if (cut.layoutType == layoutType) {
            return &cut;
        }
    }
    return nullptr;
}

// Sizes closer than this count as the same.
constexpr double kSizeTolerance = 0.1;

} // namespace

ImpositionSettings::ImpositionSettings(const UT_PaperSize& sheet)
    : sheet_(FitsStoredForm(sheet) ? sheet : UT_PaperSize()) {}

bool ImpositionSettings::SetSheet(const UT_PaperSize& sheet) {
    if (!FitsStoredForm(sheet)) {
        return false;
    }
    sheet_ = sheet;
    return true;
}

bool ImpositionSettings::SetAreaMode(int32_t mode) {
    return SetShortField(areaMode_, mode);
}

bool ImpositionSettings::SetScaleMode(int32_t mode) {
    return SetShortField(scaleMode_, mode);
}

bool ImpositionSettings::SetLayoutType(int32_t type) {
    return SetShortField(layoutType_, type);
}

bool ImpositionSettings::SetOrientation(int32_t orientation) {
    return SetShortField(orientation_, orientation);
}

bool ImpositionSettings::SetMirrorMode(int32_t mode) {
    return SetShortField(mirrorMode_, mode);
}

bool ImpositionSettings::SetTurnOddSheets(int32_t turn) {
    return SetShortField(turnOddSheets_, turn);
}

void ImpositionSettings::GetPageSize(UT_PaperSize& paper) const {
    paper = sheet_;
    const PageCut* cut = FindPageCut(layoutType_);
    if (cut == nullptr) {
        return;
    }
    // The sheet's own size, before its orientation is applied: dividing the turned size and
    // then keeping the landscape flag would turn the page a second time.
    const int32_t landscape = cut->orients ? 0 : sheet_.landscape;
    paper.SetCustomSize(sheet_.PortraitWidth() / cut->widthDivisor,
                        sheet_.PortraitHeight() / cut->heightDivisor);
    // For a page that orients, the flag is cleared first, so the width and height compared below
    // are those of the bare cut.
    paper.landscape = landscape;
    if (!cut->orients) {
        return;
    }
    const double width = paper.GetWidth();
    const double height = paper.GetHeight();
    // A 210000 by 99000 cut is wider than high, so it is turned for portrait and left alone for
    // landscape. A page square to within the tolerance is never turned, and an orientation other
    // than these two matches neither test.
    if ((orientation_ == kPortrait && width > height + kSizeTolerance) ||
        (orientation_ == kLandscape && width < height - kSizeTolerance)) {
        paper.ToggleOrientation();
    }
}

UT_TypedError ImpositionSettings::Read(coll::BinaryInStream& in) {
    // Starting from a copy lets rotateToFit keep its present value when the record is older than
    // 1.1.
    ImpositionSettings read(*this);
    ReadPaperSize(in, read.sheet_);
    read.areaMode_ = GetShort(in);
    read.scaleMode_ = GetShort(in);
    ReadLengthChoicePair(in, read.horizontalPlacement_, read.verticalPlacement_);
    read.layoutType_ = GetShort(in);
    ReadLength(in, read.spareLength_);
    read.orientation_ = GetShort(in);
    if (VersionAtLeast(1, 1)) {
        in.Get(read.rotateToFit_);
    }
    // The copy carries the present values, so each later field is set to its default before its
    // version test; otherwise an older record would inherit what the object held before.
    read.tileSpacingX_ = 0.0;
    read.tileSpacingY_ = 0.0;
    if (VersionAtLeast(1, 2)) {
        ReadLength(in, read.tileSpacingX_);
        ReadLength(in, read.tileSpacingY_);
    }
    read.reserveMargins_ = 0;
    read.marginX_ = kDefaultMarginX;
    read.marginY_ = kDefaultMarginY;
    if (VersionAtLeast(1, 3)) {
        in.Get(read.reserveMargins_);
        ReadLength(in, read.marginX_);
        ReadLength(in, read.marginY_);
    }
    read.mirrorMode_ = kDefaultMirrorMode;
    read.turnOddSheets_ = 0;
    if (VersionAtLeast(1, 4)) {
        read.mirrorMode_ = GetShort(in);
        read.turnOddSheets_ = GetShort(in);
    }
    read.clipMargin_ = 0.0;
    if (VersionAtLeast(1, 5)) {
        ReadLength(in, read.clipMargin_);
    }
    // One check at the end is enough, because up to here only the copy has been changed.
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    *this = read;
    return UT_TypedError::Ok();
}

// Writes every field whatever version was read before, so the layout has to agree with the number
// CurrentVersion gives. A new field needs a higher version there and a matching test in Read.
UT_TypedError ImpositionSettings::Write(coll::BinaryOutStream& out, bool) {
    WritePaperSize(out, sheet_);
    out.Put(static_cast<int16_t>(areaMode_));
    out.Put(static_cast<int16_t>(scaleMode_));
    WriteLengthChoicePair(out, horizontalPlacement_, verticalPlacement_);
    out.Put(static_cast<int16_t>(layoutType_));
    WriteLength(out, spareLength_);
    out.Put(static_cast<int16_t>(orientation_));
    out.Put(rotateToFit_);
    WriteLength(out, tileSpacingX_);
    WriteLength(out, tileSpacingY_);
    out.Put(reserveMargins_);
    WriteLength(out, marginX_);
    WriteLength(out, marginY_);
    out.Put(static_cast<int16_t>(mirrorMode_));
    out.Put(static_cast<int16_t>(turnOddSheets_));
    WriteLength(out, clipMargin_);
    return BookStreamStatus(out);
}
