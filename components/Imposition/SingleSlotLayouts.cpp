/*
 * Shrinks a sheet's single page about the middle of the whole sheet and gives it the same corner
 * marks on every sheet.
 */
#include "Imposition/SingleSlotLayouts.h"

void FullPageLayout::PlacePage(int32_t /*sheet*/, int32_t /*slot*/, UT_Matrix& m,
                               double fit) const {
    FitInPanel(fit, 1, 1, m);
}

void FullPageLayout::SetMarks(int32_t /*sheet*/, int32_t /*slot*/,
                              ImpositionMarkFlags& marks) const {
    marks.SetCorners();
}
