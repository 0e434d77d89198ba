/*
 * Prepares the fonts, kinds and Body style that engine tests lay text out with, and reads the
 * typeset lines back as strings and numbers. Describe and LetterXs take their lines from the
 * attribute list on the text, and WordText looks characters up in that same text, so it must still
 * be held when they run.
 */
#include "TypesetterTesting/EngineTest.h"

#include "FileStorage/ObjectRegistry.h"

namespace engine_testing {

void EngineTest::SetUp() {
    FontTest::SetUp();
    RegisterStyleKinds();
    RegisterTypesettingKind();
    Style& body = AddStyle("Body");
    body.SetString(style_attr::FontFace, fixture::kKerned);
    body.SetMeasure(style_attr::FontSize, kSize);
    body.SetRelativeMeasure(style_attr::LineSpacing, RelativeMeasure::MakeAbsolute(kLineSpacing));
    body.SetSpacing(style_attr::WordSpacing,
                    SpacingParameters(25.0f, 25.0f, 25.0f, 25.0f, 25.0f, u' ', 0));
}

void EngineTest::TearDown() {
    ReleaseTypesetterEngines();
    // As a member the text would outlive this method, so it is destroyed here, while the registry,
    // default style and fonts are still in place.
    text_.reset();
    ObjectRegistry::ResetAllForTest();
    ReleaseDefaultStyle();
    FontTest::TearDown();
}

std::string EngineTest::Describe() const {
    std::string out;
    const TypesettingAttributes* lines = Lines();
    // A text that has no typeset lines gives an empty string, because the null check comes before
    // LineCount is called.
    for (size_t l = 0; lines != nullptr && l < lines->LineCount(); ++l) {
        const TypesetLine& line = lines->LineAt(l);
        if (!out.empty()) {
            out += '\n';
        }
        out += Number(line.Baseline()->Start().y) + ':';
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            out += ' ' + WordText(word) + '@' + Number(X(line, word.Letters().At(0)));
        }
    }
    return out;
}

std::vector<double> EngineTest::LetterXs(size_t index) const {
    std::vector<double> xs;
    // Unlike Describe, this needs a text that has been laid out and an index below its line count.
    const TypesetLine& line = Lines()->LineAt(index);
    for (size_t w = 0; w < line.WordCount(); ++w) {
        for (double parameter : line.WordAt(w).Letters().Values()) {
            xs.push_back(X(line, parameter));
        }
    }
    return xs;
}

std::string EngineTest::WordText(const TypesetWord& word) const {
    std::string out;
    for (size_t i = 0; i < word.LetterCount(); ++i) {
        // StartOffset counts from the start of the text, so a word starting at 7 has its third
        // letter at 9.
        const char16_t ch = text_->ToString()[static_cast<size_t>(word.StartOffset()) + i];
        out += ch == u'\n' ? std::string("¶") : std::string(1, static_cast<char>(ch));
    }
    return out;
}

std::string EngineTest::Number(double value) {
    // Halves round away from zero: 7520.5 gives 7521, and -0.4 gives 0.
    const long rounded = std::lround(value);
    return std::to_string(rounded == 0 ? 0 : rounded);
}

} // namespace engine_testing
