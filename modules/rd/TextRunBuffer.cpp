#include "rd/TextRunBuffer.h"

#include "Font/CharClass.h"

#include <cmath>

namespace {

// The buffers grow by this many letters at a time.
constexpr size_t kGrowth = 128;

} // namespace

void TextRunBuffer::Append(char16_t code, double parameter) {
    if (CharClass::IsWhiteSpace(code) || !baseline_) {
        return;
    }
    if (codes_.size() + 1 >= codes_.capacity()) {
        codes_.reserve(codes_.capacity() + kGrowth);
        advances_.reserve(codes_.capacity());
    }
    const RealPoint point = baseline_->PointAt(parameter);
    if (codes_.empty()) {
        startParameter_ = parameter;
        start_ = point;
    } else {
        advances_.push_back(std::hypot(point.x - last_.x, point.y - last_.y));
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
