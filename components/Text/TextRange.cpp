#include "Text/TextRange.h"

TextRange::~TextRange() = default;

bool TextRange::Contains(const TextPosition& p) const {
    return start_.IsValid() && end_.IsValid() && p.IsValid() && start_ <= p && p <= end_;
}
