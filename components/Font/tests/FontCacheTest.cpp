/*
 * Checks how the shared font cache turns a requested face into metrics: which font stands in for a
 * name, which requests share an entry, what the status line tells of substitutions, and which
 * entries trimming keeps. The tests compare returned pointers to see whether an entry was reused.
 * The cache is one object for the process, so they rely on the fixture emptying it beforehand. A
 * FakeApplication records the boxes and pane texts.
 */
#include "Font/FontCache.h"

#include "Font/SizedFont.h"
#include "FontTesting/FontTest.h"
#include "Style/RelativeMeasure.h"
#include "UtilityTesting/FakeApplication.h"

#include <string>
#include <vector>

namespace {

using namespace fixture;

class FontCacheTest : public FontTest {};

// Face names match without regard to case, and a weight becomes one of the styles the family has:
// 500 gives Regular, 600 gives Bold.
TEST_F(FontCacheTest, TheDefaultFacesResolveToTheLiberationFonts) {
    struct Case {
        const char* face;
        int32_t weight;
        int32_t italic;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        {"Times Roman", 400, 0, "Liberation Serif", "Regular"},
        {"Times New Roman", 400, 0, "Liberation Serif", "Regular"},
        {"times new roman", 700, 0, "Liberation Serif", "Bold"},
        {"Times New Roman", 400, 1, "Liberation Serif", "Italic"},
        {"Arial", 600, 1, "Liberation Sans", "Bold Italic"},
        {"Courier New", 400, 0, "Liberation Mono", "Regular"},
        {"MS Sans Serif", 500, 0, "Liberation Sans", "Regular"},
    };
    FakeApplication application;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
        const auto metrics = FontCache::Shared().Lookup(Spec(c.face, c.weight, c.italic));
        EXPECT_EQ(metrics->GetFamilyName(), c.family);
        EXPECT_EQ(metrics->GetStyleName(), c.style);
    }
    EXPECT_TRUE(application.boxes.empty());
}

// The family fontconfig itself gives for a name, as fc-match shows it.
std::string FontconfigFamily(const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects a pattern that has been through both substitutions; without them the
    // configured aliases and the defaults would not take part in the match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    std::string found;
    // The string belongs to the match, so it is copied into found before the match is destroyed.
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        found = reinterpret_cast<const char*>(family);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

// The texts written into the status bar, each as "<pane>: <text>".
std::vector<std::string> PaneTexts(const FakeApplication& application) {
    std::vector<std::string> texts;
    for (const auto& pane : application.panes)
        texts.push_back(std::to_string(pane.pane) + ": " + pane.text);
    return texts;
}

TEST_F(FontCacheTest, AMissingFaceIsReplacedByFontconfigsMatchAndToldInOneStatusLine) {
    FakeApplication application;
    // Asked of fontconfig rather than written out, because the match depends on the fonts
    // installed where the test runs.
    const std::string used = FontconfigFamily("Quill No Such Face");
    ASSERT_FALSE(used.empty());
    auto first = FontCache::Shared().Lookup(Spec("Quill No Such Face"));
    auto again = FontCache::Shared().Lookup(Spec("Quill No Such Face"));
    auto bold = FontCache::Shared().Lookup(Spec("Quill No Such Face", 700));
    auto other = FontCache::Shared().Lookup(Spec("News Gothic T"));

    EXPECT_EQ(first, again);
    EXPECT_EQ(first->GetFamilyName(), used);
    EXPECT_EQ(bold->GetFamilyName(), used);
    EXPECT_EQ(other->GetFamilyName(), FontconfigFamily("News Gothic T"));
    // Still once after its entries were trimmed away and the face is asked for anew.
    first.reset();
    again.reset();
    bold.reset();
    other.reset();
    // With the handles above released, nine weights of one face fill the cache with newer idle
    // entries, which push out the three made before.
    for (int32_t weight = 100; weight <= 900; weight += 100)
        (void)FontCache::Shared().Lookup(Spec(kPlain, weight));
    EXPECT_EQ(FontCache::Shared().Size(), FontCache::kIdleLimit);
    EXPECT_EQ(FontCache::Shared().Lookup(Spec("Quill No Such Face"))->GetFamilyName(), used);

    // Never a box: one status line per face newly missing, each naming every face so far, in
    // the pane of its own.
    EXPECT_TRUE(application.boxes.empty());
    const std::string one =
        "1: Fonts not on this computer: `Quill No Such Face' shown as `" + used + "'";
    const std::string both =
        one + ", `News Gothic T' shown as `" + FontconfigFamily("News Gothic T") + "'";
    // Five lookups asked for a missing face but under only two names, so there are two lines; the
    // second repeats the first name before adding its own.
    EXPECT_EQ(PaneTexts(application), (std::vector<std::string>{one, both}));
    EXPECT_EQ(FontCache::Shared().Substitutes().size(), 2u);
}

TEST_F(FontCacheTest, ANewBookTellsItsMissingFacesAgainThoughTheyAreCached) {
    FakeApplication application;
    const auto held = FontCache::Shared().Lookup(Spec("Quill No Such Face"));
    ASSERT_EQ(application.panes.size(), 1u);
    // The new book empties the line, then tells the face again.
    FontCache::Shared().ResetSubstitutes();
    EXPECT_TRUE(FontCache::Shared().Substitutes().empty());
    // The held entry itself comes back, so telling the face again hangs on the emptied list of
    // substitutes and not on an entry being made.
    EXPECT_EQ(FontCache::Shared().Lookup(Spec("Quill No Such Face")), held);
    const std::vector<std::string> texts = PaneTexts(application);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "1: ");
    EXPECT_EQ(texts[2], texts[0]);
    // A face that was found is never told, and a list already empty is not emptied again.
    (void)FontCache::Shared().Lookup(Spec(kPlain));
    FontCache::Shared().ResetSubstitutes();
    FontCache::Shared().ResetSubstitutes();
    // The pane writes add up as 1 for the first lookup, 2 for the emptying, 3 for the repeated
    // lookup and 4 for the next emptying; the found face and the second reset add none.
    EXPECT_EQ(application.panes.size(), 4u);
    EXPECT_EQ(FontSubstitutesText({}), "");
}

TEST_F(FontCacheTest, FacesThatAreNotScalableOutlinesAreSubstituted) {
    FakeApplication application;
    // The bitmap face must first be known to fontconfig, otherwise its lookup below would only
    // repeat the case of a missing name. The pattern, the object set and the font set are owned
    // here and destroyed after use.
    FcPattern* bitmap = FcNameParse(reinterpret_cast<const FcChar8*>(kBitmap));
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* known = FcFontList(nullptr, bitmap, fields);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->nfont, 1) << "fontconfig knows the bitmap face";
    FcFontSetDestroy(known);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(bitmap);

    // fontconfig's own match for the bitmap face is that face, so the last resort stands in.
    struct Case {
        const char* face;
        std::string family;
    };
    const Case cases[] = {
        {kBitmap, "Liberation Serif"},
        {"Quill Fixture Bold", FontconfigFamily("Quill Fixture Bold")},
        {"", FontconfigFamily("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(FontCache::Shared().Lookup(Spec(c.face))->GetFamilyName(), c.family);
    }
    EXPECT_EQ(FontCache::Shared().Substitutes().size(), 3u);
    EXPECT_TRUE(application.boxes.empty());
}

// The modes and capitals are no part of the key, so those requests share one entry; an underline
// makes another entry that still reads the same font file.
TEST_F(FontCacheTest, OnlyFaceWeightItalicUnderlineAndStrikeoutChooseTheEntry) {
    FontSpec plain = Spec(kPlain);
    FontSpec modes = plain;
    modes.firstMode = 7;
    modes.secondMode = 9;
    modes.capitals = 1;
    FontSpec underlined = plain;
    underlined.underline = 5;
    FontCache& cache = FontCache::Shared();
    const auto metrics = cache.Lookup(plain);
    EXPECT_EQ(cache.Lookup(modes), metrics);
    EXPECT_NE(cache.Lookup(underlined), metrics);
    EXPECT_EQ(cache.Lookup(underlined)->GetFontFile(), metrics->GetFontFile());
}

TEST_F(FontCacheTest, TrimmingKeepsFontsInUseAndTheRecentlyAskedIdleOnes) {
    FontCache& cache = FontCache::Shared();
    // One font is kept in use through a SizedFont and one through the returned pointer; both must
    // stay however many idle entries come after.
    const SizedFont held(PointSize(10), Spec(kKerned, 100));
    const auto heldMetrics = cache.Lookup(Spec(kPlain, 100));
    // Only the raw address is kept, so this entry counts as idle and survives by being asked for
    // again, not by being held.
    const auto recent = cache.Lookup(Spec(kPlain, 200)).get();
    for (int32_t weight = 300; weight <= 900; weight += 100) {
        (void)cache.Lookup(Spec(kPlain, weight));
        (void)cache.Lookup(Spec(kPlain, 200)); // asked for again each time: stays
    }
    // The two held entries do not count against the limit, so the total is kIdleLimit plus two;
    // weights 200 to 900 offer eight idle entries for its places.
    EXPECT_EQ(cache.Size(), 2 + FontCache::kIdleLimit);
    EXPECT_EQ(cache.Lookup(Spec(kKerned, 100)).get(), &held.Metrics());
    EXPECT_EQ(cache.Lookup(Spec(kPlain, 100)), heldMetrics);
    EXPECT_EQ(cache.Lookup(Spec(kPlain, 200)).get(), recent);
    // A dropped entry is made again, and the cache keeps to its bound.
    (void)cache.Lookup(Spec(kPlain, 300));
    EXPECT_EQ(cache.Size(), 2 + FontCache::kIdleLimit);
}

TEST_F(FontCacheTest, LineHeightIsTheNaturalHeightOrTheLineSpacing) {
    const double size = PointSize(10);
    const SizedFont font(size, Spec(kKerned));
    // At 10 points the size is 3528.06, so the natural height is 2450 / 2000 of it, 4321.8735.
    // Below, a relative spacing of 400 gives 3928.06 and 120 percent gives 4233.672, while an
    // absolute spacing ignores the size.
    const double natural = (2300 + 150) / kEm * size;
    struct Case {
        const char* name;
        RelativeMeasure spacing;
        double expected;
    };
    const Case cases[] = {
        {"none", RelativeMeasure(), natural},
        {"absolute", RelativeMeasure::MakeAbsolute(5000), 5000},
        {"relative", RelativeMeasure::MakeRelative(400), size + 400},
        {"percent", RelativeMeasure::MakePercent(120), 1.2 * size},
    };
    EXPECT_DOUBLE_EQ(font.GetLineHeight(), natural);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(font.GetLineHeight(&c.spacing), c.expected, 1e-9);
    }
}

} // namespace
