#pragma once

#include "Shape/ItemRegion.h"
#include "Shape/ShapeOutline.h"
#include "Typesetter/TypesetRegion.h"

#include <optional>
#include <vector>

// A region of rectangles, less the areas cut out of it, set from its top edge downwards: what
// callers without frames use (tools, benchmarks, tests), and the geometry a frame's region has
// when it is not turned. The line path runs along the top of the bounds, left to right.
class AreaRegion : public TypesetRegion {
public:
    explicit AreaRegion(const RealRect& rect, int32_t group = 0);

    // More area, or a cut-out the text runs around.
    void AddArea(const RealRect& rect);
    void ExcludeArea(const RealRect& rect);
    // Lines stand this far apart whatever the engine asks (a baseline grid).
    void SetFixedAdvance(double advance) { fixedAdvance_ = advance; }
    void SetGroupNumber(int32_t group) { group_ = group; }
    void SetFrameAngle(double angle) { angle_ = angle; }

    bool CanContinue() const override { return true; }
    RealRect GetBounds() const override { return region_.Bounds(); }
    std::unique_ptr<OutlineVector> LineOutlines(double along, double down) override;
    void Prepare() override;
    int32_t GetGroupNumber() const override { return group_; }
    void SetTextStart(const TextPosition& position) override { start_ = position; }
    void SetTextEnd(const TextPosition& position) override;
    TextPosition GetTextStart() const override { return start_; }
    TextPosition GetTextEnd() const override { return end_; }
    double GetFrameAngle() const override { return angle_; }

private:
    ItemRegion region_;
    PathOutline path_;
    std::optional<double> fixedAdvance_;
    int32_t group_;
    double angle_ = 0.0;
    TextPosition start_;
    TextPosition end_;
};
