/*
 * Binds shared em-fraction metrics to one size; the spec constructor takes them from the shared
 * cache and delegates to the other.
 */
#include "Font/SizedFont.h"

#include "Font/FontCache.h"
#include "Style/RelativeMeasure.h"

SizedFont::SizedFont(double size, const FontSpec& spec)
    : SizedFont(FontCache::Shared().Lookup(spec), size, spec.capitals != 0) {}

SizedFont::SizedFont(std::shared_ptr<const FontMetrics> metrics, double size, bool capitals)
    : metrics_(std::move(metrics)), size_(size), capitals_(capitals) {}

double SizedFont::GetLineHeight(const RelativeMeasure* lineSpacing) const {
    // Both terms are em fractions: 1.1 plus 0.1 at size 1000 gives 1200.
    const double natural = (metrics_->GetHeight() + metrics_->GetExternalLeading()) * size_;
    if (!lineSpacing)
        return natural;
    return lineSpacing->Resolve(natural, size_);
}
