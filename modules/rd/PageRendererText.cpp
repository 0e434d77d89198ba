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

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Micrometres to points (1 / 352.806).
constexpr double kPointsPerMicrometre = 0.0028344189157780766;
constexpr double kDefaultTextPoints = 10.0;
// Attribute 269: the letters are drawn as capitals.
constexpr uint32_t kCapitals = style_attr::SizedFontField;

// Calls the renderer when the styles in force change (event 0) or their colour may (event 2).
class StyleWatcher : public AttributeStateLink {
public:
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
    const double angle =
        std::atan2(baseline.End().y - baseline.Start().y, baseline.End().x - baseline.Start().x);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

// The letters of the range, in text order, each with its line.
struct PlacedLetter {
    const TypesetLine* line;
    int32_t offset;
    double parameter;
};

std::vector<PlacedLetter> LettersIn(const TypesettingAttributes& lines, int32_t first,
                                    int32_t last) {
    std::vector<PlacedLetter> letters;
    // Only the lines of the range are read: a book just opened keeps the others stored.
    const auto [from, to] = lines.LinesIn(first, last);
    for (size_t l = from; l < to; ++l) {
        const TypesetLine& line = lines.LineAt(l);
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
                const int64_t offset = int64_t{start} + static_cast<int64_t>(i);
                if (offset >= first && offset <= last) {
                    letters.push_back({&line, static_cast<int32_t>(offset),
                                       word.ParameterAt(static_cast<ptrdiff_t>(i))});
                }
            }
        }
    }
    return letters;
}

} // namespace

void EnginePageRenderer::DrawTextRange(const TextRange& range, int32_t frameNumber) {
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
    const int32_t last = range.End().IsValid() && range.End().GetText() == text
                             ? std::min(range.End().Offset(), textEnd)
                             : textEnd;
    const std::vector<PlacedLetter> letters = LettersIn(*lines, first, last);
    if (letters.empty()) {
        return;
    }
    rotation_ = AngleOf(*letters.front().line->Baseline());
    rotationTaken_ = true;
    BeginText();
    run_.Restart(letters.front().line->Baseline());
    TextPosition walker(start);
    int32_t at = first;
    StyleAttributeResolver resolver;
    StyleWatcher styleWatcher(
        StyleAttributeResolver::StylesChanged0,
        [](EnginePageRenderer& r, const AttributeGetter* s) {
            r.FlushRun(r.run_.Baseline());
            r.SetTextStyle(s);
        },
        *this, resolver);
    StyleWatcher colourWatcher(
        StyleAttributeResolver::StylesChanged2,
        [](EnginePageRenderer& r, const AttributeGetter* s) {
            r.FlushRun(r.run_.Baseline());
            r.SetTextColour(s);
        },
        *this, resolver);
    resolver.AttachAt(walker);
    resolver.AddLink(&styleWatcher);
    resolver.AddLink(&colourWatcher);
    const TypesetLine* line = letters.front().line;
    for (const PlacedLetter& letter : letters) {
        if (letter.line != line) {
            line = letter.line;
            FlushRun(line->Baseline());
        }
        walker.Move(letter.offset - at);
        at = letter.offset;
        const char16_t* code = walker.IsValid() ? walker.ConstCharPtr() : nullptr;
        if (code == nullptr) {
            break;
        }
        run_.Append(*code, letter.parameter);
    }
    FlushRun(nullptr);
    EndText();
    resolver.RemoveLink(&colourWatcher);
    resolver.RemoveLink(&styleWatcher);
    resolver.Detach();
    run_.Clear();
    textStyle_ = nullptr;
}

void EnginePageRenderer::FlushRun(const BaselinePath* baseline) {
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
    if (run.Empty()) {
        return;
    }
    device_->MoveTo(run.StartPoint());
    int32_t capitals = 0;
    if (textStyle_ != nullptr) {
        (void)textStyle_->GetLong(kCapitals, capitals);
    }
    if (capitals != 0) {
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
    device_->SetFontSizePoints(size * kPointsPerMicrometre);
}

void EnginePageRenderer::SetTextColour(const AttributeGetter* style) {
    device_->SetTextColour(style);
}
