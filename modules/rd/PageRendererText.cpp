// The text walk of the page renderer: the letters the typesetter placed, drawn run by run.

#include "rd/EnginePageRenderer.h"

#include "Font/CharClass.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/TypesetDefaults.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/TypesettingAttributes.h"
#include "rd/OutputDevice.h"
#include "rd/StyleStops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Micrometres to points (1 / 352.806).
constexpr double kPointsPerMicrometre = 0.0028344189157780766;
// Already in points, so it is not converted; it holds from BeginText until a style sets a size.
constexpr double kDefaultTextPoints = 10.0;
// Attribute 269: the letters are drawn as capitals.
constexpr uint32_t kCapitals = style_attr::SizedFontField;

// Calls the renderer when the styles in force change (event 0) or their colour may (event 2).
class StyleWatcher : public AttributeStateLink {
public:
    // The handler is a plain function pointer, so the lambdas passed in can capture nothing and
    // receive the renderer as an argument. Renderer and resolver are held by reference and must
    // outlive the watcher.
    StyleWatcher(uint32_t code, void (*handle)(EnginePageRenderer&, const AttributeGetter*),
                 EnginePageRenderer& renderer, const StyleAttributeResolver& resolver)
        : AttributeStateLink(code), handle_(handle), renderer_(renderer), resolver_(resolver) {}
    void Handle(AttributeStateSet&) override { handle_(renderer_, &resolver_); }

private:
    void (*handle_)(EnginePageRenderer&, const AttributeGetter*);
    EnginePageRenderer& renderer_;
    const StyleAttributeResolver& resolver_;
};

// The angle of a baseline, in [0, 2π).
double AngleOf(const LineBaseline& baseline) {
    // atan2 answers between -π and π; a full turn is added to negative angles, so -π/2 becomes
    // 3π/2.
    const double angle = std::atan2(baseline.Direction().dy, baseline.Direction().dx);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

// Hands each letter of the range, in text order, with its line, to `visit` until it answers
// false. Only the lines of the range are read: a book just opened keeps the others stored.
template <typename Visit>
void ForEachLetter(const TypesettingAttributes& lines, int32_t first, int32_t last, Visit&& visit) {
    const auto [from, to] = lines.LinesIn(first, last);
    for (size_t l = from; l < to; ++l) {
        const TypesetLine& line = lines.LineAt(l);
        // A line without a baseline gives its letters no place to stand.
        if (line.Baseline() == nullptr) {
            continue;
        }
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            const int32_t start = word.StartOffset();
            if (start < 0) {
                continue;
            }
            for (size_t i = 0; i < word.LetterCount(); ++i) {
                // Added in 64 bits so that a large start cannot overflow; the narrowing to 32 bits
                // happens only after the offset is known to lie within the range, whose last
                // letter is included.
                const int64_t offset = int64_t{start} + static_cast<int64_t>(i);
                if (offset >= first && offset <= last &&
                    !visit(line, static_cast<int32_t>(offset),
                           word.ParameterAt(static_cast<ptrdiff_t>(i)))) {
                    return;
                }
            }
        }
    }
}

// The offset of the range's last letter, or -1 for none: what the letters need of the text's
// characters, where the range runs on to the end of a long story.
int32_t LastLetterIn(const TypesettingAttributes& lines, int32_t first, int32_t last) {
    const auto [from, to] = lines.LinesIn(first, last);
    // Walks backwards with unsigned indices: the test comes before the decrement, so the loop ends
    // at the first line without wrapping.
    for (size_t l = to; l-- > from;) {
        const TypesetLine& line = lines.LineAt(l);
        if (line.Baseline() == nullptr) {
            continue;
        }
        for (size_t w = line.WordCount(); w-- > 0;) {
            const TypesetWord& word = line.WordAt(w);
            const int64_t start = word.StartOffset();
            if (start < 0 || word.LetterCount() == 0 || start > last) {
                continue;
            }
            const int64_t end = start + static_cast<int64_t>(word.LetterCount()) - 1;
            if (end >= first) {
                // The word may run past the range: one starting at 10 with 6 letters ends at 15,
                // and with last = 12 the answer is 12.
                return static_cast<int32_t>(std::min<int64_t>(end, last));
            }
        }
    }
    return -1;
}

} // namespace

void EnginePageRenderer::DrawTextRange(const TextRange& range, int32_t frameNumber) {
    // Stays false on each early return below, so it is true only once a line has supplied the
    // angle.
    rotationTaken_ = false;
    const TextPosition& start = range.Start();
    Text* text = start.IsValid() && frameNumber >= 0 ? start.GetText() : nullptr;
    const auto* lines =
        text != nullptr ? dynamic_cast<const TypesettingAttributes*>(text->FindAttributeList(
                              TypesettingAttributes::kKindId, static_cast<uint32_t>(frameNumber)))
                        : nullptr;
    if (lines == nullptr) {
        return;
    }
    const int32_t first = start.Offset();
    const int32_t textEnd = static_cast<int32_t>(text->Length()) - 1;
    // An end that is invalid or lies in another text means the range runs to the end of this one.
    // Both bounds are inclusive; an empty text makes last -1, and no letter qualifies.
    const int32_t last = range.End().IsValid() && range.End().GetText() == text
                             ? std::min(range.End().Offset(), textEnd)
                             : textEnd;
    const TypesetLine* line = nullptr;
    // Stops at the first letter, only to learn its line: the baseline gives the angle and the
    // start of the first run.
    ForEachLetter(*lines, first, last, [&line](const TypesetLine& of, int32_t, double) {
        line = &of;
        return false;
    });
    if (line == nullptr) {
        return;
    }
    // The letters are read from a copy of the range; the walker, which the styles follow,
    // moves only where they may change.
    const int32_t lastLetter = LastLetterIn(*lines, first, last);
    if (lastLetter < first) {
        return;
    }
    std::u16string codes(static_cast<size_t>(lastLetter - first) + 1, u'\0');
    // A short copy gives up before BeginText, so there is no saved state to restore.
    if (text->CopyChars(codes.data(), static_cast<uint32_t>(codes.size()),
                        static_cast<uint32_t>(first)) != codes.size()) {
        return;
    }
    StyleStops stops(*text, first, lastLetter);
    // Has to be set before the styles are followed, because SetTextStyle reads it. The angle of
    // the first line serves for the whole range.
    rotation_ = AngleOf(*line->Baseline());
    rotationTaken_ = true;
    BeginText();
    run_.Restart(line->Baseline());
    TextPosition walker(start);
    int32_t at = first;
    StyleAttributeResolver resolver;
    StyleWatcher styleWatcher(
        StyleAttributeResolver::StylesChanged0,
        [](EnginePageRenderer& r, const AttributeGetter* s) {
            // Letters gathered so far go out while the device still has the former font selected;
            // the new run continues on the same baseline.
            r.FlushRun(r.run_.Baseline());
            r.SetTextStyle(s);
        },
        *this, resolver);
    StyleWatcher colourWatcher(
        StyleAttributeResolver::StylesChanged2,
        [](EnginePageRenderer& r, const AttributeGetter* s) {
            // Flushed first for the same reason: the waiting letters belong to the colour set
            // before.
            r.FlushRun(r.run_.Baseline());
            r.SetTextColour(s);
        },
        *this, resolver);
    resolver.AttachAt(walker);
    resolver.AddLink(&styleWatcher);
    resolver.AddLink(&colourWatcher);
    ForEachLetter(*lines, first, last,
                  [&](const TypesetLine& of, int32_t offset, double parameter) {
                      // The finished line is drawn first, then the run restarts on the baseline of
                      // the new one.
                      if (&of != line) {
                          line = &of;
                          FlushRun(line->Baseline());
                      }
                      // The walker moves by the difference: from 100 to a stand of 130 it moves
                      // 30. This must come before Append, since the move can make the watchers
                      // flush, and the new letter belongs to the run after that.
                      if (const int32_t stand = stops.StandFor(offset); stand != at) {
                          walker.Move(stand - at);
                          at = stand;
                      }
                      char16_t code = u'\0';
                      if (offset <= lastLetter) {
                          code = codes[static_cast<size_t>(offset - first)];
                      } else {
                          // A stored layout whose lines are out of text order.
                          (void)text->CopyChars(&code, 1, static_cast<uint32_t>(offset));
                      }
                      run_.Append(code, parameter);
                      return true;
                  });
    // Draws the last run; it must precede EndText, whose restore drops the font and colour.
    FlushRun(nullptr);
    EndText();
    resolver.RemoveLink(&colourWatcher);
    resolver.RemoveLink(&styleWatcher);
    resolver.Detach();
    run_.Clear();
    // It pointed to the resolver, a local of this method, and would dangle after the return.
    textStyle_ = nullptr;
}

void EnginePageRenderer::FlushRun(const BaselinePath* baseline) {
    // The argument is the baseline of the next run, not of the one drawn here, which already has
    // its own.
    DrawTextRun(run_);
    run_.Restart(baseline);
}

void EnginePageRenderer::BeginText() {
    device_->OpSave();
    device_->OpResetFontMatrix();
    device_->SetFontSizePoints(kDefaultTextPoints);
}

void EnginePageRenderer::EndText() {
    device_->OpRestore();
}

void EnginePageRenderer::DrawTextRun(const TextRunBuffer& run) {
    // Usual when a style and its colour change together: the first watcher flushes the letters and
    // the second finds none.
    if (run.Empty()) {
        return;
    }
    device_->MoveTo(run.StartPoint());
    int32_t capitals = 0;
    if (textStyle_ != nullptr) {
        (void)textStyle_->GetLong(kCapitals, capitals);
    }
    if (capitals != 0) {
        // Works on a copy, so the run keeps its codes. Each code maps to exactly one, which keeps
        // the count in step with the advances; a capital beyond 0xFFFF does not fit, so the letter
        // stays as it is.
        std::vector<uint16_t> upper(run.Codes().begin(), run.Codes().end());
        for (uint16_t& code : upper) {
            const char32_t mapped = CharClass::ToUpper(code);
            code = mapped <= 0xFFFF ? static_cast<uint16_t>(mapped) : code;
        }
        device_->Glyphs(upper, run.Advances());
        return;
    }
    device_->Glyphs(run.Codes(), run.Advances());
}

void EnginePageRenderer::SetTextStyle(const AttributeGetter* style) {
    textStyle_ = style;
    if (style == nullptr) {
        return;
    }
    // Clears the previous matrix, so that the rotation and size set below do not build on those of
    // the last style.
    device_->OpResetFontMatrix();
    std::string face;
    int32_t italic = 0;
    int32_t weight = 0;
    (void)style->GetString(style_attr::FontFace, face);
    (void)style->GetLong(style_attr::Italic, italic);
    (void)style->GetLong(style_attr::FontWeight, weight);
    device_->SelectFont(face, weight, italic);
    double size = kTypesetDefaultLength;
    (void)style->GetMeasure(style_attr::FontSize, size);
    // The typesetter measured a damaged size as the default; the letters are drawn as measured.
    if (!std::isfinite(size) || size <= 0.0) {
        size = kTypesetDefaultLength;
    }
    device_->SetFontRotation(rotation_);
    // For example, 3528.06 micrometres come out as 10 points.
    device_->SetFontSizePoints(size * kPointsPerMicrometre);
}

void EnginePageRenderer::SetTextColour(const AttributeGetter* style) {
    // A null style is allowed: the device then sets opaque black.
    device_->SetTextColour(style);
}
