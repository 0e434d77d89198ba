#pragma once

#include "Book/Items/ImpositionSettings.h"
#include "Imposition/ImpositionMarkFlags.h"
#include "Utility/IntRange.h"
#include "Utility/UT_Matrix.h"
#include "Utility/UT_PaperSetup.h"

#include <cstdint>
#include <memory>

// Why a layout was refused; a refused layout prints one page per sheet at 1:1.
enum class ImpositionStatus : int32_t {
    Ok = 0,
    UnknownType,   // the layout type is none of 0-11: no layout at all
    NoSheetFormat, // the sheet format has no width or no height
    NoPanel,       // the layout type cuts a page of no size out of the sheet format
    NoGridSlot,    // the step-and-repeat gaps leave no room for a tile, or too many tiles
};

// Which edges of a placed page adjoin another page of the same sheet (folds or tile borders):
// the bleed is not added there.
struct InteriorEdges {
    bool lowX = false;
    bool highX = false;
    bool highY = false;
    bool lowY = false;
    friend bool operator==(const InteriorEdges&, const InteriorEdges&) = default;
};

// Decides where each logical page of a book lands when printed: sheet (one printed side, from
// 1), slot on the sheet (from 1), the matrix that maps the page onto the sheet, the printer
// marks and the interior edges. Twelve layout types derive from it; the base places one page
// per sheet with no fitting and no marks.
//
// Matrix steps are appended (each acts on the result of the earlier ones); the translations a
// layout gives are fractions of the scaled sheet format, which ComputePlacement turns into
// millimetres at the end.
class ImpositionLayout {
public:
    // The layout for the settings' layout type: null for a type outside 0-11. Settings that
    // would divide by zero or give no slot are refused: `status` tells why and the layout
    // answered is the plain one (one page per sheet, 1:1).
    static std::unique_ptr<ImpositionLayout> Create(const ImpositionSettings& settings,
                                                    const UT_PaperSetup& setup, int32_t pageCount,
                                                    ImpositionStatus* status = nullptr);

    ImpositionLayout(const ImpositionSettings& settings, const UT_PaperSetup& setup,
                     int32_t pageCount);
    ImpositionLayout(const ImpositionLayout&) = delete;
    ImpositionLayout& operator=(const ImpositionLayout&) = delete;
    virtual ~ImpositionLayout();

    virtual int32_t SlotsOnSheet(int32_t sheet) const;
    virtual int32_t OffersTwoSided() const { return 0; }
    virtual InteriorEdges GetInteriorEdges(int32_t sheet, int32_t slot) const;
    virtual int32_t IsSimpleLayout() const { return 1; }
    virtual int32_t TurnsAlternateSheets(int32_t rotated) const;
    virtual void PlacePage(int32_t sheet, int32_t slot, UT_Matrix& m, double fit) const;
    virtual int32_t PageAt(int32_t sheet, int32_t slot) const;
    virtual IntRange SheetRangeOf(const IntRange& pages) const { return pages; }
    virtual void SetMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const;
    virtual void GetPanelFraction(double& fx, double& fy) const;
    virtual int32_t SwapsMargins() const { return 0; }

    // The sheets that carry the pages of the range, lowest first.
    IntRange GetSheetRange(const IntRange& pages) const;
    // Fills `m` with the page-to-sheet matrix (millimetres); answers 1.
    int32_t ComputePlacement(int32_t sheet, int32_t slot, UT_Matrix& m) const;
    void PrepareMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const;
    // The page count rounded up to whole sheets of SlotsOnSheet(1).
    int32_t RoundedPageCount() const;
    // Shrinks the page by `fit` about the middle of a w x h panel.
    static void FitInPanel(double fit, double w, double h, UT_Matrix& m);

    ImpositionStatus GetStatus() const { return status_; }
    int32_t GetPageCount() const { return pageCount_; }
    int32_t IsOneSided() const { return oneSided_; }

protected:
    const ImpositionSettings& Settings() const { return settings_; }
    const UT_PaperSetup& Setup() const { return setup_; }
    int32_t Orientation() const { return settings_.GetOrientation(); }
    // The target size (micrometres): the printable area, the whole page or nothing, by the
    // settings' area mode.
    void GetTarget(double& width, double& height) const;

    // Settings this layout type cannot place pages with; Ok by default.
    virtual ImpositionStatus Validate() const { return ImpositionStatus::Ok; }

private:
    // Steps 4-5: the scale of the sheet format onto the target and the shrink that keeps the
    // content inside the printable area.
    void ComputeScale(double wp, double hp, double tw, double th, double& sx, double& sy) const;
    double ComputeFit(double sx, double sy, double sw, double sh, double tw, double th, double ox,
                      double oy, bool rotated) const;

    ImpositionSettings settings_;
    UT_PaperSetup setup_;
    int32_t pageCount_ = 0;
    int32_t oneSided_ = 0;
    ImpositionStatus status_ = ImpositionStatus::Ok;
};

// The holder the print job and the print dialog share; it stays empty (Create hands the
// layout to the caller).
struct ImpositionFactory {
    std::unique_ptr<ImpositionLayout> layout;
};
