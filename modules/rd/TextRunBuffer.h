#pragma once

#include "GraphicSupport/RealPoint.h"
#include "Typesetter/TypesetLine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class BaselinePath;

// The letters of one text run: consecutive visible letters on one baseline in one style, drawn
// as one glyph statement. Each letter is kept as its character code and the straight distance
// from the previous letter's point (micrometres), so n letters have n - 1 advances. White space
// is never drawn: the next letter's advance spans it.
class TextRunBuffer {
public:
    // Letters are placed by their parameter along the run's baseline.
    void Append(char16_t code, double parameter);
    // An empty run on the baseline (a copy is kept); none for no baseline.
    void Restart(const BaselinePath* baseline);
    // Empty, on no baseline.
    void Clear();

    size_t Count() const { return codes_.size(); }
    bool Empty() const { return codes_.empty(); }
    std::span<const uint16_t> Codes() const { return codes_; }
    std::span<const double> Advances() const { return advances_; }
    // The point of the first letter on the baseline.
    const RealPoint& StartPoint() const { return start_; }
    double StartParameter() const { return startParameter_; }
    const LineBaseline* Baseline() const { return baseline_ ? &*baseline_ : nullptr; }

private:
    std::vector<uint16_t> codes_;
    std::vector<double> advances_;
    double startParameter_ = 0.0;
    RealPoint start_;
    RealPoint last_;
    std::optional<LineBaseline> baseline_;
};
