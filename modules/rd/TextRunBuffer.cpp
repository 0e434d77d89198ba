#include "rd/TextRunBuffer.h"

#include "Font/CharClass.h"

#include <cmath>

namespace {

// The buffers grow by this many letters at a time.
constexpr size_t kGrowth = 128;

// As CharClass::IsWhiteSpace, answered without the character tables for the ASCII letters that
// make most of a page.
bool IsBlank(char16_t code) {
    if (code < 0x80) {
        return code == u' ' || (code >= 0x09 && code <= 0x0D) || (code >= 0x1C && code <= 0x1F);
    }
    return CharClass::IsWhiteSpace(code);
}

// The straight distance between two points: along a level or upright baseline, as most are,
// exactly what std::hypot gives (hypot(x, 0) is |x|), at a fraction of its cost.
double Distance(const RealPoint& a, const RealPoint& b) {
    const double across = b.x - a.x;
    const double up = b.y - a.y;
    if (up == 0.0) {
        return std::fabs(across);
    }
    if (across == 0.0) {
        return std::fabs(up);
    }
    return std::hypot(across, up);
}

// LineBaseline::PointAt, in line: it is asked for every letter of a page.
RealPoint PointOn(const LineBaseline& baseline, double parameter) {
    const RealPoint& start = baseline.Start();
    const RealVector& along = baseline.Direction();
    return {start.x + along.dx * parameter, start.y + along.dy * parameter};
}

} // namespace

void TextRunBuffer::Append(char16_t code, double parameter) {
    if (IsBlank(code) || !baseline_) {
        return;
    }
    if (codes_.size() + 1 >= codes_.capacity()) {
        codes_.reserve(codes_.capacity() + kGrowth);
        advances_.reserve(codes_.capacity());
    }
    const RealPoint point = PointOn(*baseline_, parameter);
    if (codes_.empty()) {
        startParameter_ = parameter;
        start_ = point;
    } else {
        advances_.push_back(Distance(last_, point));
    }
    last_ = point;
    codes_.push_back(code);
}

void TextRunBuffer::Restart(const BaselinePath* baseline) {
    codes_.clear();
    advances_.clear();
    if (baseline != nullptr) {
        baseline_ = LineBaseline::From(*baseline);
    } else {
        baseline_.reset();
    }
}

void TextRunBuffer::Clear() {
    Restart(nullptr);
}
