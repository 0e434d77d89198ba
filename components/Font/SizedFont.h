#pragma once

#include "Font/CharMetrics.h"
#include "Font/FontMetrics.h"
#include "Font/FontSpec.h"

#include <memory>
#include <string>

class RelativeMeasure;

// A cached font at a size in micrometres: every measure comes back already scaled. Holding one
// keeps its metrics in the cache.
class SizedFont {
public:
    // The font the FontSpec names, taken from the process's font cache.
    SizedFont(double size, const FontSpec& spec);
    SizedFont(std::shared_ptr<const FontMetrics> metrics, double size, bool capitals);

    double GetSize() const { return size_; }
    double GetAscent() const { return metrics_->GetAscent() * size_; }
    double GetDescent() const { return metrics_->GetDescent() * size_; }
    // The face's height plus its external leading; with a line-spacing measure, that measure
    // resolved against it (none: the natural height, absolute: its value, relative: the size
    // plus its value, percent: that share of the size).
    double GetLineHeight(const RelativeMeasure* lineSpacing = nullptr) const;
    // Fractions of the em, like the metrics; CharMetrics::AdvanceAt and its kin scale them.
    const CharMetrics& GetCharMetrics(char16_t code) const {
        return metrics_->GetCharMetrics(code);
    }
    const CharMetrics& GetCodePointMetrics(char32_t code) const {
        return metrics_->GetCodePointMetrics(code);
    }
    double GetAdvance(char16_t code) const { return GetCharMetrics(code).AdvanceAt(size_); }
    double GetKerning(char16_t first, char16_t second) const {
        return metrics_->GetKerning(first, second) * size_;
    }
    bool HasKerningPairs() const { return metrics_->HasKerningPairs(); }
    bool GetCapitals() const { return capitals_; }
    // The advance of the letter i.
    double GetWidthOfI() const { return GetAdvance(u'i'); }
    std::string GetFullName() const { return metrics_->GetFullName(); }
    std::string GetFaceName() const { return metrics_->GetFaceName(); }
    // The name to hand the engine's load_font, so that it draws with the face measured here.
    const std::string& GetEngineFontName() const { return metrics_->GetEngineFontName(); }
    const FontMetrics& Metrics() const { return *metrics_; }
    // The same metrics at the same size and capitals setting: every measure answers alike.
    bool IsSameAs(const SizedFont& other) const {
        return metrics_ == other.metrics_ && size_ == other.size_ && capitals_ == other.capitals_;
    }

private:
    std::shared_ptr<const FontMetrics> metrics_;
    double size_;
    bool capitals_;
};
