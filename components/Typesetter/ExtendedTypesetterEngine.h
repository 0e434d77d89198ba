#pragma once

#include "Typesetter/BasicTypesetterEngine.h"

// The engine of frames with a copy-fit range: it looks for the largest scale between the two
// bounds at which the text still fits its regions, by bisection, and leaves the text set at that
// scale. The scale reaches the styles through the text's first style reference, so font sizes,
// spacing and indents grow and shrink together. Text counts as fitting when every character
// after the last line is white space and no word had to be cut.
class ExtendedTypesetterEngine : public BasicTypesetterEngine {
public:
    // The search ends when the bounds of the interval are this close.
    static constexpr float kFitPrecision = 0.02f;
    // A factor this close to a bound counts as the bound.
    static constexpr float kBoundMargin = 0.001f;
    // The smallest factor a range asks for; smaller (or negative) percentages mean this.
    static constexpr float kSmallestFactor = 0.01f;

    // With a copy-fit range of two nonzero percentages (lower, upper), the search; else the
    // plain layout at the text's natural size.
    void LayOut(const TextRange& range, TypesetRegionSource& source, int32_t index,
                const IntPair* copyFit = nullptr) override;

    // The factor of the last layout (0 before any copy fitting).
    float Factor() const { return factor_; }
    // The factors laid out by the last search, in order.
    const std::vector<float>& Trials() const { return trials_; }

protected:
    void AttachStyle(const TextPosition& position) override;
    // Whether the top of the first line (its start lifted by the ascent, turned with the
    // frame) lies inside the region's bounds.
    bool FirstLineFits(const std::vector<std::unique_ptr<BaselinePath>>& segments) override;

private:
    void LayOutAt(float factor, const TextRange& range, TypesetRegionSource& source, int32_t index);
    bool Fitted(const TextRange& range, int32_t index);

    float factor_ = 0.0f;
    std::vector<float> trials_;
};
