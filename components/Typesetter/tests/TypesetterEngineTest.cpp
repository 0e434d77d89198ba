#include "TypesetterTesting/EngineTest.h"

#include "Style/FactorTriple.h"
#include "Style/IntPair.h"
#include "Style/TabStopList.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace engine_testing;

constexpr double kWidth = 100000.0; // 100 mm
constexpr double kHeight = 50000.0; // 50 mm
const RealRect kFrame(0.0, 0.0, kWidth, kHeight);
constexpr double kFirstBaseline = kHeight - kAscent;

// The fixture face kerns the pair A V.
double Kerning(char16_t previous, char16_t ch) {
    return previous == u'A' && ch == u'V' ? fixture::kKernAV * kUnit : 0.0;
}

// Where each letter of the word starts, from 0, and where the word ends.
std::vector<double> LetterStarts(std::u16string_view word) {
    std::vector<double> starts;
    double x = 0.0;
    char16_t previous = 0;
    for (char16_t ch : word) {
        x += Kerning(previous, ch);
        starts.push_back(x);
        x += Advance(ch);
        previous = ch;
    }
    starts.push_back(x);
    return starts;
}

double WidthOf(std::u16string_view word) {
    return LetterStarts(word).back();
}

std::string Ascii(std::u16string_view word) {
    return std::string(word.begin(), word.end());
}

TEST_F(EngineTest, AParagraphBreaksWhereItsWordsNoLongerFitAndPlacesEveryLetter) {
    const std::vector<std::u16string> words = {
        u"mix",  u"Him", u"VAx", u"immix", u"Hi",  u"xHAm", u"Vim",   u"AxiHV", u"mimHx", u"iii",
        u"HAVx", u"mmm", u"Ax",  u"Vixim", u"HHx", u"im",   u"xAmiV", u"Hmx",   u"AAx",   u"mHVi"};
    std::u16string paragraph;
    for (int round = 0; round < 3; ++round) {
        for (const auto& word : words) {
            paragraph += (paragraph.empty() ? u"" : u" ") + word;
        }
    }
    MakeText(paragraph);
    regions_.Add(kFrame);
    LayOut();

    // Greedy breaks at natural widths: a word goes on while it ends inside the line.
    std::string expected;
    std::vector<std::vector<double>> letters;
    double x = 0.0;
    double y = kFirstBaseline;
    std::string line;
    for (int round = 0; round < 3; ++round) {
        for (const auto& word : words) {
            const double start = line.empty() ? 0.0 : x + kWordSpace;
            if (!line.empty() && start + WidthOf(word) > kWidth + kLengthTolerance) {
                expected += (expected.empty() ? "" : "\n") + Number(y) + ':' + line;
                y -= kLineSpacing;
                line.clear();
            }
            const double at = line.empty() ? 0.0 : start;
            if (line.empty()) {
                letters.emplace_back();
            }
            line += ' ' + Ascii(word) + '@' + Number(at);
            const std::vector<double> starts = LetterStarts(word);
            for (size_t i = 0; i + 1 < starts.size(); ++i) {
                letters.back().push_back(at + starts[i]);
            }
            x = at + starts.back();
        }
    }
    expected += '\n' + Number(y) + ':' + line;
    ASSERT_GT(letters.size(), 3u) << "the paragraph must break";
    EXPECT_EQ(Describe(), expected);
    for (size_t l = 0; l < letters.size(); ++l) {
        SCOPED_TRACE(l);
        const std::vector<double> xs = LetterXs(l);
        ASSERT_EQ(xs.size(), letters[l].size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(xs[i], letters[l][i], 0.01);
        }
    }
    EXPECT_EQ(regions_.At(0).GetTextStart().Offset(), 0);
    EXPECT_EQ(regions_.At(0).GetTextEnd().Offset(), static_cast<int32_t>(paragraph.size()) - 1);
}

// A surrogate pair is one character: its leading unit takes the character's width (of the
// face's own glyph, or of its .notdef when the face lacks the character) and its trailing unit
// none, and no break comes between them. Beside other letters the pair stands as a character
// of the CJK ranges of the basic plane does, as a word of its own; so does a unit without its
// other half, which is a .notdef. A pair may stand across the end of a text block (128 units).
TEST_F(EngineTest, ASurrogatePairIsOneCharacter) {
    const auto leading = [](char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; };
    const auto trailing = [](char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; };
    const double notdef = kNotdefAdvance * kUnit;
    const double clef = 1500 * kUnit; // U+1D11E in the fixture face
    const struct {
        const char* name;
        std::u16string text;
        double pair; // the width of the pair's character
    } rows[] = {
        {"a character the face maps", u"x\U0001D11Ex", clef},
        {"a character the face lacks", u"x\U0001D434x", notdef},
        {"two pairs", u"x\U0001D11E\U0001D11Ex", clef},
        {"across a block end", std::u16string(127, u'i') + u"\U0001D11Ex", clef},
        {"a lone leading unit", u"x\xD834x", notdef},
        {"a lone trailing unit", u"x\xDD1Ex", notdef},
        {"two trailing units", u"x\xDD1E\xDD1Ex", notdef},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeText(row.text);
        regions_ = RegionList();
        regions_.Add(RealRect(0.0, 0.0, 10 * kWidth, kHeight));
        LayOut();
        const std::u16string& t = row.text;
        std::vector<double> expected;
        double at = 0.0;
        for (size_t u = 0; u < t.size(); ++u) {
            const bool paired = u > 0 && leading(t[u - 1]) && trailing(t[u]);
            const bool surrogate = leading(t[u]) || trailing(t[u]);
            if (u > 0 && !paired && (surrogate || leading(t[u - 1]) || trailing(t[u - 1]))) {
                at += kWordSpace;
            }
            expected.push_back(at);
            if (paired) {
                continue;
            }
            const bool pairs = leading(t[u]) && u + 1 < t.size() && trailing(t[u + 1]);
            at += pairs ? row.pair : surrogate ? notdef : Advance(t[u]);
        }
        const std::vector<double> xs = LetterXs(0);
        ASSERT_EQ(xs.size(), expected.size());
        for (size_t u = 0; u < xs.size(); ++u) {
            EXPECT_NEAR(xs[u], expected[u], 0.01) << "unit " << u;
        }
    }
}

TEST_F(EngineTest, SpacesNewlinesAndEmptyParagraphs) {
    const double x = Advance(u'x');
    const double s = kWordSpace;
    const struct {
        const char16_t* text;
        std::string lines;
    } cases[] = {
        // Each space of a run is one word space; spaces opening a paragraph are none.
        {u"xx   xx", "46800: xx@0 xx@" + Number(2 * x + 3 * s)},
        {u"   xx xx", "46800: xx@0 xx@" + Number(2 * x + s)},
        // An empty paragraph keeps a line holding its newline; a text may start with one.
        {u"xx\n\nxx", "46800: xx@0\n41800: ¶@0\n36800: xx@0"},
        {u"\nxx", "46800: ¶@0\n41800: xx@0"},
        {u"xx\n", "46800: xx@0"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.text));
        MakeText(c.text);
        regions_ = RegionList();
        regions_.Add(kFrame);
        LayOut();
        EXPECT_EQ(Describe(), c.lines);
    }
}

TEST_F(EngineTest, FirstLineIndentAndParagraphSpacingNeverAtTheTopOfARegion) {
    Style& body = *table_.Styles().Find("Body");
    body.SetMeasure(style_attr::LeftIndent, 3000.0);
    body.SetMeasure(style_attr::SpaceBefore, 2000.0);
    body.SetMeasure(style_attr::SpaceAfter, 700.0);
    // Twelve words of "xxxxx" make two lines. Region 1 takes three lines: the second
    // paragraph starts on its last, and goes on at the top of region 2.
    std::u16string paragraph;
    for (int i = 0; i < 12; ++i) {
        paragraph += u"xxxxx ";
    }
    MakeText(paragraph + u"\n" + paragraph);
    regions_.Add(RealRect(0.0, 0.0, kWidth, 20000.0));
    regions_.Add(RealRect(0.0, -40000.0, kWidth, -30000.0));
    LayOut();
    const double top = 20000.0 - kAscent;
    const double gap = kLineSpacing + 700.0 + 2000.0;
    const std::string indented = ": xxxxx@3000 xxxxx@14000 xxxxx@25000 xxxxx@36000 xxxxx@47000 "
                                 "xxxxx@58000 xxxxx@69000 xxxxx@80000\n";
    const std::string rest = ": xxxxx@0 xxxxx@11000 xxxxx@22000 xxxxx@33000";
    EXPECT_EQ(Describe(), Number(top) + indented + Number(top - kLineSpacing) + rest + "\n" +
                              Number(top - kLineSpacing - gap) + indented +
                              Number(-30000.0 - kAscent) + rest);
    EXPECT_EQ(regions_.At(1).GetTextStart().Offset(),
              static_cast<int32_t>(paragraph.size()) + 1 + 8 * 6);
}

TEST_F(EngineTest, TabsGoToTheirStopOrAreDroppedBeyondTheLine) {
    const double xx = 2 * Advance(u'x');
    const double yy = 2 * Advance(u'y');
    const struct {
        const char* name;
        std::vector<TabStop> stops;
        std::string lines;
    } cases[] = {
        {"stop", {TabStop(30000.0, 0)}, "46800: xx@0 yy@30000"},
        {"right-aligned stop", {TabStop(30000.0, 2)}, "46800: xx@0 yy@" + Number(30000.0 - yy)},
        // No stops: the tab places nothing, but the next word gets no word space either.
        {"no stops", {}, "46800: xx@0 yy@" + Number(xx)},
        {"stop beyond the line",
         {TabStop(kWidth + 5000.0, 0)},
         "46800: xx@0 yy@" + Number(xx + kWordSpace)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TabStopList stops;
        for (const TabStop& stop : c.stops) {
            (void)stops.Add(stop);
        }
        table_.Styles().Find("Body")->SetTabStops(style_attr::TabStops, stops);
        MakeText(u"xx\tyy");
        regions_ = RegionList();
        regions_.Add(kFrame);
        LayOut();
        EXPECT_EQ(Describe(), c.lines);
    }
}

} // namespace

namespace {

using namespace engine_testing;

constexpr double kWidth2 = 100000.0;
const RealRect kFrame2(0.0, 0.0, kWidth2, 50000.0);

// Eleven words of "xxxxx": nine fit a line at natural widths and two go on to the next.
std::u16string ElevenWords() {
    std::u16string text;
    for (int i = 0; i < 11; ++i) {
        text += i == 0 ? u"xxxxx" : u" xxxxx";
    }
    return text;
}

TEST_F(EngineTest, JustifiedLinesFillTheLineButNotTheLastOneAndCentredLinesSitInTheMiddle) {
    Style& body = *table_.Styles().Find("Body");
    // Stretchable word space: 12.5 to 50 % of the size, natural 25 %.
    body.SetSpacing(style_attr::WordSpacing,
                    SpacingParameters(12.5f, 25.0f, 50.0f, 50.0f, 50.0f, u' ', 0));
    const double word = 5 * Advance(u'x');

    body.SetUShort(style_attr::Alignment, 3);
    MakeText(ElevenWords());
    regions_.Add(kFrame2);
    LayOut();
    std::vector<double> first = LetterXs(0);
    ASSERT_EQ(first.size(), 45u);
    EXPECT_NEAR(first.back() + Advance(u'x'), kWidth2, 0.5) << "a full line is spread";
    EXPECT_EQ(Describe().substr(Describe().find('\n') + 1),
              "41800: xxxxx@0 xxxxx@" + Number(word + kWordSpace));

    body.SetUShort(style_attr::Alignment, 1);
    MakeText(u"xxxxx xxxxx");
    regions_ = RegionList();
    regions_.Add(kFrame2);
    LayOut();
    EXPECT_EQ(Describe(), "46800: xxxxx@" + Number((kWidth2 - 2 * word - kWordSpace) / 2) +
                              " xxxxx@" + Number((kWidth2 + kWordSpace) / 2));

    body.SetUShort(style_attr::Alignment, 2);
    LayOut();
    EXPECT_EQ(Describe(), "46800: xxxxx@" + Number(kWidth2 - 2 * word - kWordSpace) + " xxxxx@" +
                              Number(kWidth2 - word));
}

// A modifier run sets every letter from its first to its last, that one included; the character
// after it, where its end stands, is set in the paragraph's style again.
TEST_F(EngineTest, AModifierRunSetsItsLastCharacterToo) {
    AddStyle("Wide").SetMeasure(style_attr::FontSize, 2 * kSize);
    const double x = Advance(u'x');
    const struct {
        const char* name;
        int first;
        int last;
    } rows[] = {{"inside the word", 1, 3}, {"one letter", 2, 2}, {"to the end", 4, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeText(u"xxxxxx");
        Runs().AddModifierRun(TextRange(text_->PositionAt(row.first), text_->PositionAt(row.last)),
                              "Wide");
        regions_ = RegionList();
        regions_.Add(kFrame);
        LayOut();
        const std::vector<double> xs = LetterXs(0);
        ASSERT_EQ(xs.size(), 6u);
        double at = 0.0;
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(xs[static_cast<size_t>(i)], at, 0.01) << "letter " << i;
            const bool wide = i >= row.first && i <= row.last;
            at += wide ? 2 * x : x;
        }
    }
}

TEST_F(EngineTest, EachParagraphTakesTheAttributesOfItsStyle) {
    // A right-aligned style with a larger size between two paragraphs in Body: the cached
    // paragraph and character attributes are read again at each change of style, and back.
    Style& right = AddStyle("Right");
    right.SetUShort(style_attr::Alignment, 2);
    right.SetMeasure(style_attr::FontSize, 2 * kSize);
    right.SetRelativeMeasure(style_attr::LineSpacing, RelativeMeasure::MakeAbsolute(kLineSpacing));
    MakeText(u"xx\nxx\nxx");
    Runs().AddReference(text_->PositionAt(3), "Right");
    Runs().AddReference(text_->PositionAt(6), "Body");
    regions_.Add(kFrame2);
    LayOut();
    const double big = 2 * 2 * Advance(u'x');
    EXPECT_EQ(Describe(), "46800: xx@0\n" + Number(kFirstBaseline - kLineSpacing) + ": xx@" +
                              Number(kWidth2 - big) + "\n" +
                              Number(kFirstBaseline - 2 * kLineSpacing) + ": xx@0");
}

TEST_F(EngineTest, KerningStopsAtAChangeOfFont) {
    // The second face kerns A V too (in its kern table), so only the change of font stops it.
    AddStyle("Other").SetString(style_attr::FontFace, fixture::kLegacy);
    MakeText(u"AVAV");
    Runs().AddModifierRun(TextRange(text_->PositionAt(2), text_->PositionAt(3)), "Other");
    regions_.Add(kFrame2);
    LayOut();
    const double a = Advance(u'A');
    const double v = Advance(u'V');
    const double kern = fixture::kKernAV * kUnit;
    const std::vector<double> xs = LetterXs(0);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[1], a + kern, 0.01) << "kerned within one font";
    EXPECT_NEAR(xs[2], a + kern + v, 0.01);
    EXPECT_NEAR(xs[3], a + kern + v + a + kern, 0.01) << "kerned within the other font";

    // A run that starts with the V: the pair spans the change and is not kerned.
    MakeText(u"AV");
    Runs().AddModifierRun(TextRange(text_->PositionAt(1), text_->PositionAt(1)), "Other");
    regions_ = RegionList();
    regions_.Add(kFrame2);
    LayOut();
    EXPECT_NEAR(LetterXs(0)[1], a, 0.01);
}

TEST_F(EngineTest, KerningInCapitalsKernsTheCapitalPairInBothWritingModes) {
    // The fixture face kerns A V but not a v; with capitals on, "av" is kerned as "AV" whether
    // the letters are shown as capitals (horizontal) or as they are (vertical).
    Style& body = *table_.Styles().Find("Body");
    body.SetLong(style_attr::SizedFontField, 1);
    for (int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        body.SetShort(style_attr::FrameSwitch2, mode);
        double gaps[2] = {};
        for (int32_t kerning : {0, 1}) {
            body.SetLong(style_attr::TypesetterSwitch, kerning);
            MakeText(u"av");
            regions_ = RegionList();
            regions_.Add(kFrame);
            LayOut();
            const std::vector<double> xs = LetterXs(0);
            ASSERT_EQ(xs.size(), 2u);
            gaps[kerning] = xs[1] - xs[0];
        }
        EXPECT_NEAR(gaps[1] - gaps[0], fixture::kKernAV * kUnit, 0.01);
    }
}

TEST_F(EngineTest, JapaneseRulesGiveAnOpeningBracketAtTheLineEndToTheNextLine) {
    Style& body = *table_.Styles().Find("Body");
    body.SetShort(style_attr::FrameSwitch1, 1);
    // Ideographs are half an em (unmapped in the fixture face: its .notdef glyph); each is a word
    // with a word space before it. Five words and four spaces make 14000: the bracket is the
    // fifth.
    MakeText(u"\u6F22\u6F22\u6F22\u6F22\uFF08\u6F22\u6F22");
    regions_.Add(RealRect(0.0, 0.0, 14500.0, 50000.0));
    LayOut();
    const TypesettingAttributes& lines = *Lines();
    ASSERT_EQ(lines.LineCount(), 2u) << Describe();
    EXPECT_EQ(lines.LineAt(0).WordCount(), 4u);
    EXPECT_EQ(lines.LineAt(1).WordAt(0).StartOffset(), 4) << "the bracket opens the next line";

    body.SetShort(style_attr::FrameSwitch1, 0);
    MakeText(u"\u6F22\u6F22\u6F22\u6F22\uFF08\u6F22\u6F22");
    regions_ = RegionList();
    regions_.Add(RealRect(0.0, 0.0, 14500.0, 50000.0));
    LayOut();
    EXPECT_EQ(Lines()->LineAt(0).WordCount(), 5u) << "without the rules the bracket stays";
}

TEST_F(EngineTest, VerticalAlignmentMovesTheRegionsLinesOnly) {
    // Region 1 is top-aligned by its own style; the paragraph of region 2 asks for its alignment.
    const double descent = 400 * kUnit;
    const struct {
        int16_t code;
        double divisor; // 0: not moved
        double angle;
    } cases[] = {{0, 0.0, 0.0}, {1, 2.0, 0.0}, {2, 1.0, 0.0}, {2, 0.0, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        table_.Styles().Find("Body")->SetShort(style_attr::FrameSwitch3, c.code);
        MakeText(u"xx\nxx");
        regions_ = RegionList();
        regions_.Add(kFrame2).SetFrameAngle(c.angle);
        LayOut();
        const double used = kAscent + kLineSpacing + descent;
        const double shift = c.divisor == 0.0 ? 0.0 : (50000.0 - used) / c.divisor;
        EXPECT_EQ(Describe(), Number(kFirstBaseline - shift) + ": xx@0\n" +
                                  Number(kFirstBaseline - kLineSpacing - shift) + ": xx@0");
    }
}

TEST_F(EngineTest, RegionsShapedFixedAndChained) {
    // A cut-out in the middle of the first line splits it into two segments.
    MakeText(u"xxxxx xxxxx xxxxx");
    AreaRegion& shaped = regions_.Add(RealRect(0.0, 0.0, 30000.0, 50000.0));
    shaped.ExcludeArea(RealRect(11000.0, 40000.0, 19000.0, 50000.0));
    LayOut();
    EXPECT_EQ(Describe(), "46800: xxxxx@0\n46800: xxxxx@19000\n41800: xxxxx@0");

    // Baselines at a fixed advance, whatever the font asks for, and the text running on into a
    // second region of another group.
    MakeText(u"xxxxx xxxxx xxxxx xxxxx");
    regions_ = RegionList();
    regions_.Add(RealRect(0.0, 0.0, 12000.0, 10000.0)).SetFixedAdvance(4000.0);
    regions_.Add(RealRect(0.0, -20000.0, 12000.0, -10000.0), 1);
    LayOut();
    EXPECT_EQ(Describe(), "6000: xxxxx@0\n2000: xxxxx@0\n" + Number(-10000.0 - kAscent) +
                              ": xxxxx@0\n" + Number(-10000.0 - kAscent - kLineSpacing) +
                              ": xxxxx@0");
    EXPECT_EQ(regions_.At(0).GetTextEnd().Offset(), 10);
    EXPECT_EQ(regions_.At(1).GetTextStart().Offset(), 12);
}

// Regions without end, each too low for one line: a flow that adds pages while text is left.
class EndlessTinyRegions : public TypesetRegionSource {
public:
    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
        return std::make_unique<Iterator>(*this);
    }
    int made = 0;

private:
    class Iterator : public TypesetRegionIterator {
    public:
        explicit Iterator(EndlessTinyRegions& source) : source_(source) {}
        bool Advance() override {
            ++source_.made;
            region_ = std::make_unique<AreaRegion>(RealRect(0.0, 0.0, 100000.0, 1000.0));
            return true;
        }
        TypesetRegion* Current() const override { return region_.get(); }

    private:
        EndlessTinyRegions& source_;
        std::unique_ptr<AreaRegion> region_;
    };
};

TEST_F(EngineTest, ARegionWithNoRoomForAnyTextEndsTheLayoutWithOverflow) {
    MakeText(u"xx xx");
    EndlessTinyRegions source;
    TypesetterEngine& engine = GetTypesetterEngine(EngineKind::Basic);
    engine.LayOut(Whole(), source, 0);
    EXPECT_EQ(source.made, 1);
    EXPECT_TRUE(engine.Overflowed());
    EXPECT_EQ(Describe(), "");
}

TEST_F(EngineTest, ALineFilledRightBeforeAParagraphEndKeepsTheParagraphsApart) {
    Style& body = *table_.Styles().Find("Body");
    body.SetSpacing(style_attr::WordSpacing,
                    SpacingParameters(12.5f, 25.0f, 50.0f, 50.0f, 50.0f, u' ', 0));
    body.SetMeasure(style_attr::SpaceBefore, 2000.0);
    body.SetUShort(style_attr::Alignment, 3);
    // Four words and three spaces are 43000 at natural widths: the justified line takes the
    // fourth word shrunk, and the newline right after it must still end the paragraph.
    MakeText(u"xxxxx xxxxx xxxxx xxxxx\nxx");
    regions_.Add(RealRect(0.0, 0.0, 42000.0, 50000.0));
    LayOut();
    const TypesettingAttributes& lines = *Lines();
    ASSERT_EQ(lines.LineCount(), 2u) << Describe();
    EXPECT_EQ(lines.LineAt(0).WordCount(), 4u) << Describe();
    EXPECT_EQ(Describe().substr(Describe().find('\n') + 1),
              Number(kFirstBaseline - kLineSpacing - 2000.0) + ": xx@0");
}

} // namespace
