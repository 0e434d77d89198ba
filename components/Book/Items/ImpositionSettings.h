#pragma once

#include "PersistentStorage/Persistent.h"
#include "Utility/UT_LengthChoice.h"
#include "Utility/UT_PaperSize.h"

#include <cstdint>

// How the pages of a book go onto printer sheets: the sheet, the imposition layout type, how a
// page is scaled, placed and turned within its area, and the margins kept free around it. The
// book and every page hold one; the imposition layouts copy it and read its fields.
//
// Stored form (version 1.5): the sheet, areaMode (int16), scaleMode (int16), the horizontal and
// vertical placements, layoutType (int16), spareLength, orientation (int16), rotateToFit
// (int32; from 1.1), tileSpacingX and tileSpacingY (from 1.2), reserveMargins (int32),
// marginX and marginY (from 1.3), mirrorMode and turnOddSheets (int16 each; from 1.4),
// clipMargin (from 1.5); lengths as doubles. An older record leaves the later fields at their
// defaults (rotateToFit as it was).
//
// The fields stored in 16 bits only take values that fit them: the setters refuse others, so
// that a value never comes back from a book different from what was set.
class ImpositionSettings : public PersistentObject {
public:
    // areaMode
    static constexpr int32_t kPrintableArea = 0;
    static constexpr int32_t kWholeSheet = 1;
    // scaleMode
    static constexpr int32_t kNoScaling = 0;
    static constexpr int32_t kScaleByWidth = 1;
    static constexpr int32_t kScaleByHeight = 2;
    static constexpr int32_t kScaleBySmaller = 3;
    static constexpr int32_t kScaleEachAxis = 4;
    // orientation; other values leave the computed page as it comes.
    static constexpr int32_t kPortrait = 0;
    static constexpr int32_t kLandscape = 1;
    // mirrorMode: only this value mirrors the pages.
    static constexpr int32_t kMirrorPages = 6;
    static constexpr int32_t kDefaultMirrorMode = 5;
    // The tiled layout, which steps by tileSpacingX and tileSpacingY.
    static constexpr int32_t kTiledLayout = 7;

    static constexpr double kDefaultMarginX = 10000.0;
    static constexpr double kDefaultMarginY = 15000.0;

    // Every field at its default; a sheet the stored form cannot hold gives the default sheet.
    explicit ImpositionSettings(const UT_PaperSize& sheet = UT_PaperSize());

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 5;
    }
    // Changes the settings only when the whole record was read.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // The size of one page as the layout type cuts it out of the sheet. The types that make
    // pages of a fixed shape (2, 3, 4, 5, 8, 9, 10, 11) turn the page to `orientation`; the
    // quarter sheet (type 1) keeps the sheet's orientation; all other types give the sheet.
    void GetPageSize(UT_PaperSize& paper) const;

    const UT_PaperSize& GetSheet() const { return sheet_; }
    int32_t GetAreaMode() const { return areaMode_; }
    int32_t GetScaleMode() const { return scaleMode_; }
    const UT_LengthChoice& GetHorizontalPlacement() const { return horizontalPlacement_; }
    const UT_LengthChoice& GetVerticalPlacement() const { return verticalPlacement_; }
    int32_t GetLayoutType() const { return layoutType_; }
    double GetSpareLength() const { return spareLength_; }
    int32_t GetOrientation() const { return orientation_; }
    int32_t GetRotateToFit() const { return rotateToFit_; }
    double GetTileSpacingX() const { return tileSpacingX_; }
    double GetTileSpacingY() const { return tileSpacingY_; }
    int32_t GetReserveMargins() const { return reserveMargins_; }
    double GetMarginX() const { return marginX_; }
    double GetMarginY() const { return marginY_; }
    int32_t GetMirrorMode() const { return mirrorMode_; }
    int32_t GetTurnOddSheets() const { return turnOddSheets_; }
    double GetClipMargin() const { return clipMargin_; }

    // False, changing nothing, for a value outside the 16-bit stored range (for the sheet: a
    // page type or landscape flag outside it).
    [[nodiscard]] bool SetSheet(const UT_PaperSize& sheet);
    [[nodiscard]] bool SetAreaMode(int32_t mode);
    [[nodiscard]] bool SetScaleMode(int32_t mode);
    [[nodiscard]] bool SetLayoutType(int32_t type);
    [[nodiscard]] bool SetOrientation(int32_t orientation);
    [[nodiscard]] bool SetMirrorMode(int32_t mode);
    [[nodiscard]] bool SetTurnOddSheets(int32_t turn);

    void SetHorizontalPlacement(const UT_LengthChoice& placement) {
        horizontalPlacement_ = placement;
    }
    void SetVerticalPlacement(const UT_LengthChoice& placement) { verticalPlacement_ = placement; }
    void SetSpareLength(double length) { spareLength_ = length; }
    void SetRotateToFit(int32_t rotate) { rotateToFit_ = rotate; }
    void SetTileSpacing(double x, double y) {
        tileSpacingX_ = x;
        tileSpacingY_ = y;
    }
    void SetReserveMargins(int32_t reserve) { reserveMargins_ = reserve; }
    void SetMargins(double x, double y) {
        marginX_ = x;
        marginY_ = y;
    }
    void SetClipMargin(double margin) { clipMargin_ = margin; }

private:
    UT_PaperSize sheet_;
    double clipMargin_ = 0.0;
    int32_t areaMode_ = kWholeSheet;
    int32_t scaleMode_ = kNoScaling;
    UT_LengthChoice horizontalPlacement_{0, 0.0};
    UT_LengthChoice verticalPlacement_{0, 0.0};
    int32_t layoutType_ = 0;
    double spareLength_ = 0.0;
    int32_t orientation_ = kPortrait;
    int32_t rotateToFit_ = 1;
    double tileSpacingX_ = 0.0;
    double tileSpacingY_ = 0.0;
    int32_t reserveMargins_ = 0;
    double marginX_ = kDefaultMarginX;
    double marginY_ = kDefaultMarginY;
    int32_t mirrorMode_ = kDefaultMirrorMode;
    int32_t turnOddSheets_ = 0;
};
