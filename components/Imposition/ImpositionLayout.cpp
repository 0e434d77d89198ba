/*
 * Creates the layout object for the chosen type and computes the matrix that puts one page slot on
 * the paper. The virtual methods of the base describe one page per sheet, and derived layouts
 * override them to divide the sheet. Create checks the sizes and then lets the layout validate
 * itself, putting a plain layout in place of one that is refused. ComputePlacement ties the rest
 * together: it takes the target area, scale and fit from the helpers, lets PlacePage position the
 * slot, and turns the outcome into millimetres. Input lengths are in micrometres.
 */
#include "Imposition/ImpositionLayout.h"

#include "Imposition/FourPanelLayouts.h"
#include "Imposition/SingleSlotLayouts.h"
#include "Imposition/StepRepeatLayout.h"
#include "Imposition/ThreePanelLayouts.h"
#include "Imposition/TwoPanelLayouts.h"
#include "Imposition/TwoUpLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Lengths closer than this (micrometres) count as equal.
constexpr double kTolerance = 0.1;

std::unique_ptr<ImpositionLayout> MakeLayout(const ImpositionSettings& settings,
                                             const UT_PaperSetup& setup, int32_t pageCount) {
    switch (settings.GetLayoutType()) {
    case 0:
        return std::make_unique<FullPageLayout>(settings, setup, pageCount);
    case 1:
        return std::make_unique<QuarterFoldLayout>(settings, setup, pageCount);
    case 2:
        return std::make_unique<HalfFoldLayout1x2>(settings, setup, pageCount);
    case 3:
        return std::make_unique<HalfFoldLayout2x1>(settings, setup, pageCount);
    case 4:
        return std::make_unique<BookletLayout1x2>(settings, setup, pageCount);
    case 5:
        return std::make_unique<BookletLayout2x1>(settings, setup, pageCount);
    case 6:
        return std::make_unique<PlainLayout>(settings, setup, pageCount);
    case 7:
        return std::make_unique<StepRepeatLayout>(settings, setup, pageCount);
    case 8:
        return std::make_unique<ThreeUpLayout>(settings, setup, pageCount);
    case 9:
        return std::make_unique<TriFoldLayout>(settings, setup, pageCount);
    case 10:
        return std::make_unique<FourPanelFoldLayout>(settings, setup, pageCount);
    case 11:
        return std::make_unique<TwoUpLayout>(settings, setup, pageCount);
    default:
        return nullptr;
    }
}

// The comparisons are negated so that NaN is refused along with zero and negative sizes. The sheet
// is checked first, so its status wins when both sizes are bad.
ImpositionStatus CheckSizes(const ImpositionSettings& settings) {
    double w = 0.0;
    double h = 0.0;
    settings.GetSheet().GetSize(w, h);
    if (!(w > kTolerance && h > kTolerance)) {
        return ImpositionStatus::NoSheetFormat;
    }
    UT_PaperSize panel;
    settings.GetPageSize(panel);
    panel.GetSize(w, h);
    if (!(w > kTolerance && h > kTolerance)) {
        return ImpositionStatus::NoPanel;
    }
    return ImpositionStatus::Ok;
}

} // namespace

// An unknown type gives null and UnknownType. A known type gives an object even when it is
// refused, so callers must read the status to tell a refused layout from an accepted one.
std::unique_ptr<ImpositionLayout> ImpositionLayout::Create(const ImpositionSettings& settings,
                                                           const UT_PaperSetup& setup,
                                                           int32_t pageCount,
                                                           ImpositionStatus* status) {
    std::unique_ptr<ImpositionLayout> layout = MakeLayout(settings, setup, pageCount);
    ImpositionStatus result = ImpositionStatus::UnknownType;
    if (layout != nullptr) {
        result = CheckSizes(settings);
        // Validate runs only once both sizes have passed.
        if (result == ImpositionStatus::Ok) {
            result = layout->Validate();
        }
        if (result != ImpositionStatus::Ok) {
            // The replacement carries the reason for the refusal, which makes ComputeScale keep it
            // at 1:1. It is not validated itself.
            layout = std::make_unique<PlainLayout>(settings, setup, pageCount);
            layout->status_ = result;
        }
    }
    if (status != nullptr) {
        *status = result;
    }
    return layout;
}

ImpositionLayout::ImpositionLayout(const ImpositionSettings& settings, const UT_PaperSetup& setup,
                                   int32_t pageCount)
    : settings_(settings), setup_(setup), pageCount_(pageCount),
      oneSided_(setup.twoSided == 0 ? 1 : 0) {}

ImpositionLayout::~ImpositionLayout() = default;

int32_t ImpositionLayout::SlotsOnSheet(int32_t /*sheet*/) const {
    return 1;
}

InteriorEdges ImpositionLayout::GetInteriorEdges(int32_t /*sheet*/, int32_t /*slot*/) const {
    return {};
}

int32_t ImpositionLayout::TurnsAlternateSheets(int32_t /*rotated*/) const {
    return 0;
}

void ImpositionLayout::PlacePage(int32_t /*sheet*/, int32_t /*slot*/, UT_Matrix& /*m*/,
                                 double /*fit*/) const {}

// With one slot per sheet, the page number is the sheet number.
int32_t ImpositionLayout::PageAt(int32_t sheet, int32_t /*slot*/) const {
    return sheet;
}

void ImpositionLayout::SetMarks(int32_t /*sheet*/, int32_t /*slot*/,
                                ImpositionMarkFlags& /*marks*/) const {}

void ImpositionLayout::GetPanelFraction(double& fx, double& fy) const {
    fx = 1.0;
    fy = 1.0;
}

IntRange ImpositionLayout::GetSheetRange(const IntRange& pages) const {
    // IntRange orders its ends: a layout whose last page lies on an earlier sheet than its
    // first (a booklet's back half, a folded card's last page) still names every sheet between
    // them rather than none.
    return SheetRangeOf(pages);
}

void ImpositionLayout::PrepareMarks(int32_t sheet, int32_t slot, ImpositionMarkFlags& marks) const {
    // The SetMarks overrides may set only some flags or none, so flags left from another slot
    // would remain without this.
    marks.Clear();
    SetMarks(sheet, slot, marks);
}

// Rounds up to whole sheets by integer division: 5 pages at 4 slots give 4 * ((5 + 3) / 4) = 8.
// The lower limit of 1 prevents a division by zero, and the slot count of sheet 1 stands for all
// sheets.
int32_t ImpositionLayout::RoundedPageCount() const {
    const int32_t n = std::max(SlotsOnSheet(1), 1);
    return n * ((pageCount_ + n - 1) / n);
}

// Shrinks the content of a panel of w by h, in fractions of the sheet, about the panel's centre.
// The scaling pulls it towards the origin, and the move then shares the freed space between both
// sides: fit 0.9 in a width of 0.5 moves it by 0.025. The panel must still lie at the origin, so
// layouts call this before their own moves.
void ImpositionLayout::FitInPanel(double fit, double w, double h, UT_Matrix& m) {
    if (fit == 1.0) {
        return;
    }
    m.Scale(static_cast<float>(fit), static_cast<float>(fit));
    m.Translate(static_cast<float>((1.0 - fit) * w * 0.5),
                static_cast<float>((1.0 - fit) * h * 0.5));
}

// An area mode other than these two leaves the target at 0 by 0.
void ImpositionLayout::GetTarget(double& width, double& height) const {
    width = 0.0;
    height = 0.0;
    if (settings_.GetAreaMode() == ImpositionSettings::kPrintableArea) {
        setup_.printableArea.GetSize(width, height);
    } else if (settings_.GetAreaMode() == ImpositionSettings::kWholeSheet) {
        setup_.physicalPage.GetSize(width, height);
    }
}

// wp and hp are the sheet's sides, already exchanged if the sheet is rotated. They are divisors,
// and the early return comes before the divisions because a layout may have been refused for a
// sheet without size.
void ImpositionLayout::ComputeScale(double wp, double hp, double tw, double th, double& sx,
                                    double& sy) const {
    sx = 1.0;
    sy = 1.0;
    if (status_ != ImpositionStatus::Ok) {
        return; // a refused layout prints at 1:1
    }
    switch (settings_.GetScaleMode()) {
    case ImpositionSettings::kScaleByWidth:
        sx = sy = tw / wp;
        break;
    case ImpositionSettings::kScaleByHeight:
        sx = sy = th / hp;
        break;
    case ImpositionSettings::kScaleBySmaller:
        // The smaller ratio keeps the whole sheet within the target: ratios of 2 and 1.5 give 1.5
        // on both axes.
        sx = sy = std::min(tw / wp, th / hp);
        break;
    case ImpositionSettings::kScaleEachAxis:
        sx = tw / wp;
        sy = th / hp;
        break;
    default:
        break;
    }
}

// Returns the factor, at most 1, by which a panel's content must shrink about its own centre to
// keep its edges within the printable part of the panel.
double ImpositionLayout::ComputeFit(double sx, double sy, double sw, double sh, double tw,
                                    double th, double ox, double oy, bool rotated) const {
    double fx = 1.0;
    double fy = 1.0;
    GetPanelFraction(fx, fy);
    double m1 = settings_.GetMarginX() * sx;
    double m2 = settings_.GetMarginY() * sy;
    if (SwapsMargins() == 1) {
        std::swap(m1, m2);
    }
    // A second exchange undoes the first, so a layout that swaps its margins gets them back in
    // order on a rotated sheet.
    if (rotated) {
        std::swap(m1, m2);
    }
    const double cw = sw * fx - 2 * m1;
    const double ch = sh * fy - 2 * m2;
    if (!(cw > kTolerance && ch > kTolerance)) {
        return 1.0; // margins that leave no content: nothing to fit, and no division by it
    }
    const double cx = (tw - sw) / 2 + ox + m1;
    const double cy = (th - sh) / 2 + oy + m2;
    double w1 = 0.0;
    double h1 = 0.0;
    double w2 = 0.0;
    double h2 = 0.0;
    setup_.physicalPage.GetSize(w1, h1);
    setup_.printableArea.GetSize(w2, h2);
    // The panel's share of the paper less the whole unprintable border: 210 wide with 200
    // printable and a share of 0.5 leaves 105 - 10 = 95.
    const double pw = w1 * fx - (w1 - w2);
    const double ph = h1 * fy - (h1 - h2);
    const double px = setup_.printOffsetX;
    const double py = setup_.printOffsetY;
    // The four values say how far the content sticks out at each edge; a negative one means there
    // is room.
    const double gx0 = px - cx;
    const double gy0 = py - cy;
    const double gx1 = (cx + cw) - (px + pw);
    const double gy1 = (cy + ch) - (py + ph);
    // Shrinking by f about the centre moves each edge in by (1 - f) / 2 of the size, so the
    // overhang counts twice: 5 over on a width of 200 gives 1 - 10 / 200 = 0.95. The worst edge
    // decides, and the last 1.0 keeps content with room to spare from growing.
    return std::min({1 - 2 * gx0 / cw, 1 - 2 * gy0 / ch, 1 - 2 * gx1 / cw, 1 - 2 * gy1 / ch, 1.0});
}

// The order of steps matters: up to the conversion to millimetres the matrix holds its shifts as
// fractions of the sheet, which PlacePage, the turns about the centre and the mirroring all rely
// on. The return value is 1 in every case.
int32_t ImpositionLayout::ComputePlacement(int32_t sheet, int32_t slot, UT_Matrix& m) const {
    double wp = 0.0;
    double hp = 0.0;
    settings_.GetSheet().GetSize(wp, hp);
    m.SetIdentity();

    double tw = 0.0;
    double th = 0.0;
    GetTarget(tw, th);
    double ox = 0.0;
    double oy = 0.0;
    if (settings_.GetAreaMode() == ImpositionSettings::kPrintableArea) {
        ox = setup_.printOffsetX;
        oy = setup_.printOffsetY;
    }

    // The sheet turns only when it and the target are clearly of opposite orientation; a side
    // difference within the tolerance counts as square and does not turn it.
    const bool rotated =
        settings_.GetRotateToFit() != 0 && ((hp + kTolerance < wp && tw + kTolerance < th) ||
                                            (hp - kTolerance > wp && tw - kTolerance > th));
    // Exchanged before scaling, so that the ratios compare sides that will lie along each other.
    // The matrix itself is turned further down.
    if (rotated) {
        std::swap(wp, hp);
    }
    double sx = 1.0;
    double sy = 1.0;
    ComputeScale(wp, hp, tw, th, sx, sy);
    const double sw = sx * wp;
    const double sh = sy * hp;
    double fit = 1.0;
    if (settings_.GetReserveMargins() != 0) {
        fit = ComputeFit(sx, sy, sw, sh, tw, th, ox, oy, rotated);
    }

    m.Scale(static_cast<float>(sx), static_cast<float>(sy));
    PlacePage(sheet, slot, m, fit);
    // Two quarter turns make a half turn, applied on odd sheets only when both the setting and the
    // layout ask for it.
    if (sheet % 2 == 1 && settings_.GetTurnOddSheets() == 1 &&
        TurnsAlternateSheets(rotated ? 1 : 0) == 1) {
        m.Rotate90AboutCentre();
        m.Rotate90AboutCentre();
    }
    if (rotated) {
        m.Rotate90AboutCentre();
    }
    // Mirroring sends x to -x, and the move by a full sheet width brings it back to 1 - x. After
    // the conversion below the same 1.0 would be a single millimetre.
    if (settings_.GetMirrorMode() == ImpositionSettings::kMirrorPages) {
        m.MirrorX();
        m.Translate(1.0f, 0.0f);
    }
    // Only the shifts are converted: 0.5 of a 210000 micrometre sheet becomes 105 mm, while the
    // scale factors stay as they are.
    m.At(0, 2) = static_cast<float>(m.Get(0, 2) * sw * 0.001);
    m.At(1, 2) = static_cast<float>(m.Get(1, 2) * sh * 0.001);

    const UT_LengthChoice& across = settings_.GetHorizontalPlacement();
    const UT_LengthChoice& along = settings_.GetVerticalPlacement();
    // Mode 0 centres the sheet in the target, 2 puts it at the far edge, 3 uses the given length
    // and others stay at the near edge. A target 297000 wide and a sheet of 210000 give 43500 in
    // mode 0 and 87000 in mode 2, on top of the print offset.
    ox += across.GetMode() == 0   ? (tw - sw) / 2
          : across.GetMode() == 2 ? tw - sw
          : across.GetMode() == 3 ? across.GetLength()
                                  : 0.0;
    oy += along.GetMode() == 0   ? (th - sh) / 2
          : along.GetMode() == 2 ? th - sh
          : along.GetMode() == 3 ? along.GetLength()
                                 : 0.0;
    // Millimetres on a 10-micrometre grid.
    m.Translate(static_cast<float>(std::round(ox * 0.1) * 0.01),
                static_cast<float>(std::round(oy * 0.1) * 0.01));
    return 1;
}
