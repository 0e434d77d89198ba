#include "EngineTesting.h"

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
