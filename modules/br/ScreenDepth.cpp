/*
 * Keeps one program-wide measure function in a function-local static, built on first use, so it
 * can be installed even during static initialisation.
 */
#include "br/ScreenDepth.h"

#include <utility>

namespace {

ScreenDepthMeasure& InstalledScreenDepthMeasure() {
    static ScreenDepthMeasure measure;
    return measure;
}

} // namespace

ScreenDepthMeasure SetScreenDepthMeasure(ScreenDepthMeasure measure) {
    return std::exchange(InstalledScreenDepthMeasure(), std::move(measure));
}

int MeasureScreenDepth() {
    const ScreenDepthMeasure& measure = InstalledScreenDepthMeasure();
    return measure ? measure() : 0;
}
