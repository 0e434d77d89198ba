#include "Typesetter/ExtendedTypesetterEngine.h"

#include "Style/IntPair.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/Baseline.h"
#include "Typesetter/TypesetCursor.h"
#include "Typesetter/TypesetRegion.h"
#include "Typesetter/TypesettingAttributes.h"

#include <algorithm>
#include <cmath>

namespace {

// Every search step halves the interval; this many steps reach far below the precision for any
// range of percentages, so a search that does not settle still ends.
constexpr int kMaxPasses = 40;

} // namespace

bool ExtendedTypesetterEngine::FirstLineFits(
    const std::vector<std::unique_ptr<BaselinePath>>& segments) {
    if (segments.empty() || GetRegion() == nullptr) {
        return false;
    }
    const double angle = GetFrameAngle();
    const double ascent = GetAscent();
    const RealPoint top = segments.front()->PointAt(0.0) +
                          RealVector(-std::sin(angle) * ascent, std::cos(angle) * ascent);
    return GetRegion()->GetBounds().Contains(top);
}

void ExtendedTypesetterEngine::AttachStyle(const TextPosition& position) {
    if (factor_ > 0.0f && GetText() != nullptr) {
        if (auto* runs = dynamic_cast<StyleAttributeList*>(
                GetText()->FindAttributeList(StyleAttributeList::kKindId))) {
            runs->SetScaleAt(position, factor_);
        }
    }
    BasicTypesetterEngine::AttachStyle(position);
}

void ExtendedTypesetterEngine::LayOutAt(float factor, const TextRange& range,
                                        TypesetRegionSource& source, int32_t index) {
    factor_ = factor;
    trials_.push_back(factor);
    BasicTypesetterEngine::LayOut(range, source, index);
}

bool ExtendedTypesetterEngine::Fitted(const TextRange& range, int32_t index) {
    if (Overflowed()) {
        return false;
    }
    Text* text = range.Start().GetText();
    if (text == nullptr || text->Length() == 0) {
        return true;
    }
    const auto* list = dynamic_cast<const TypesettingAttributes*>(
        text->FindAttributeList(TypesettingAttributes::kKindId, static_cast<uint32_t>(index)));
    if (list == nullptr || list->LineCount() == 0) {
        return false;
    }
    TypesetCursor cursor(*list);
    if (!cursor.ToLastLine() || !cursor.ToLineEnd()) {
        return false;
    }
    const int32_t last =
        range.End().IsValid() ? range.End().Offset() : static_cast<int32_t>(text->Length()) - 1;
    // What did not fit must be white space only (spaces at the end of the text set nothing).
    std::u16string rest(static_cast<size_t>(std::max(0, last - cursor.Position())), u'\0');
    const uint32_t copied = text->CopyChars(rest.data(), static_cast<uint32_t>(rest.size()),
                                            static_cast<uint32_t>(cursor.Position() + 1));
    rest.resize(copied);
    return std::all_of(rest.begin(), rest.end(),
                       [this](char16_t ch) { return Rules().IsSpace(ch); });
}

void ExtendedTypesetterEngine::LayOut(const TextRange& range, TypesetRegionSource& source,
                                      int32_t index, const IntPair* copyFit) {
    trials_.clear();
    if (copyFit == nullptr || copyFit->GetFirst() == 0 || copyFit->GetSecond() == 0) {
        factor_ = 0.0f;
        BasicTypesetterEngine::LayOut(range, source, index);
        return;
    }
    float lower = std::max(kSmallestFactor, static_cast<float>(copyFit->GetFirst()) * 0.01f);
    float upper = std::max(kSmallestFactor, static_cast<float>(copyFit->GetSecond()) * 0.01f);
    if (lower > upper) {
        std::swap(lower, upper);
    }
    // The search starts at the natural size, or at the bound nearest to it: the text is never
    // set outside the range it was given.
    float f = std::clamp(1.0f, lower, upper);
    float lo = lower;
    float hi = upper;
    float lastFitted = f;
    bool fitted = false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (fitted) {
            lastFitted = factor_;
        }
        LayOutAt(f, range, source, index);
        fitted = Fitted(range, index);
        if (fitted) {
            lo = f;
            f = f + (hi - f) * 0.5f;
            if (std::abs(hi - lo) <= kFitPrecision) {
                return;
            }
            continue;
        }
        hi = f;
        f = lo + (f - lo) * 0.5f;
        if (f <= lower + kBoundMargin || f >= upper - kBoundMargin) {
            // Nothing fits above the bound: the text is set at it and overflows.
            LayOutAt(std::clamp(f, lower, upper), range, source, index);
            return;
        }
        if (std::abs(hi - lo) <= kFitPrecision && lo > lower && hi < upper) {
            LayOutAt(lastFitted, range, source, index);
            return;
        }
    }
    LayOutAt(lo, range, source, index);
}
