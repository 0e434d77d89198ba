#pragma once

// Styled texts laid into regions, and the typeset lines written back as short strings, for the
// tests of the engines. Lengths are micrometres.
//   "46800: mix@0 Hi@7520"   a line on the baseline at y 46800: the word "mix" with its first
//                            letter at x 0, the word "Hi" at x 7520 (a newline shows as "¶").

#include "Font/FontSpec.h"
#include "FontTesting/FontTest.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/AreaRegion.h"
#include "Typesetter/ExtendedTypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine_testing {

// The fixture face at this size measures every glyph at twice its design units in micrometres.
inline constexpr double kSize = 4000.0;
inline constexpr double kUnit = kSize / fixture::kEm;
inline constexpr double kAscent = 1600 * kUnit;
// Line spacing and word space the styles below set, so lines and words stand at round numbers.
inline constexpr double kLineSpacing = 5000.0;
inline constexpr double kWordSpace = 1000.0; // 25% of the size

// Advances of the fixture glyphs in design units (make_fixture_font.py); unmapped characters
// measure as the .notdef glyph.
struct FixtureGlyph {
    char16_t code;
    double advance;
};
inline constexpr FixtureGlyph kGlyphs[] = {{u' ', 500}, {u'A', 1300}, {u'H', 1400}, {u'V', 1200},
                                           {u'i', 560}, {u'm', 1700}, {u'x', 1000}};
inline constexpr double kNotdefAdvance = 1000;

// The advance in micrometres at kSize.
inline double Advance(char16_t ch) {
    for (const FixtureGlyph& glyph : kGlyphs) {
        if (glyph.code == ch) {
            return glyph.advance * kUnit;
        }
    }
    return kNotdefAdvance * kUnit;
}

// Regions laid out in order.
class RegionList : public TypesetRegionSource {
public:
    AreaRegion& Add(const RealRect& rect, int32_t group = 0) {
        regions_.push_back(std::make_unique<AreaRegion>(rect, group));
        return *regions_.back();
    }
    AreaRegion& At(size_t i) { return *regions_[i]; }
    size_t Count() const { return regions_.size(); }

    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
        return std::make_unique<Iterator>(*this);
    }

private:
    class Iterator : public TypesetRegionIterator {
    public:
        explicit Iterator(RegionList& list) : list_(list) {}
        bool Advance() override { return ++next_ <= list_.regions_.size(); }
        TypesetRegion* Current() const override {
            return next_ == 0 || next_ > list_.regions_.size() ? nullptr
                                                               : list_.regions_[next_ - 1].get();
        }

    private:
        RegionList& list_;
        size_t next_ = 0;
    };

    std::vector<std::unique_ptr<AreaRegion>> regions_;
};

// Fixture fonts, registered kinds, a style table whose "Body" style sets the fixture face at
// kSize with round line spacing and word space, and a text in it.
class EngineTest : public FontTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Style& AddStyle(const std::string& name, const std::string& parent = "Body") {
        return *table_.Styles().Insert(
            std::make_unique<Style>(name, &table_, name == "Body" ? "" : parent));
    }
    // The text in "Body" from its first character.
    Text& MakeText(std::u16string_view characters) {
        text_ = std::make_unique<Text>(characters);
        Runs().SetTable(&table_);
        Runs().AddReference(text_->PositionAt(0), "Body");
        return *text_;
    }
    StyleAttributeList& Runs() {
        return dynamic_cast<StyleAttributeList&>(
            *text_->GetAttributeList(StyleAttributeList::kKindId));
    }
    TextRange Whole() { return TextRange(text_->PositionAt(0), TextPosition()); }

    void LayOut(EngineKind kind = EngineKind::Basic, const IntPair* copyFit = nullptr) {
        GetTypesetterEngine(kind).LayOut(Whole(), regions_, 0, copyFit);
    }
    const TypesettingAttributes* Lines() const {
        return dynamic_cast<const TypesettingAttributes*>(
            text_->FindAttributeList(TypesettingAttributes::kKindId));
    }

    // Every line as "y: word@x word@x ...".
    std::string Describe() const;
    // The x of every letter of the line, in order.
    std::vector<double> LetterXs(size_t index) const;
    static double X(const TypesetLine& line, double parameter) {
        return line.Baseline()->PointAt(parameter).x;
    }
    std::string WordText(const TypesetWord& word) const;
    // A length rounded to whole micrometres, with no negative zero.
    static std::string Number(double value);

    StyleTable table_;
    std::unique_ptr<Text> text_;
    RegionList regions_;
};

} // namespace engine_testing
