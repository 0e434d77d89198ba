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

TEST_F(FontCacheTest, AMissingFaceIsSubstitutedOnceWithOneMessage) {
    FakeApplication application;
    auto first = FontCache::Shared().Lookup(Spec("Quill No Such Face"));
    auto again = FontCache::Shared().Lookup(Spec("Quill No Such Face"));
    auto bold = FontCache::Shared().Lookup(Spec("Quill No Such Face", 700));

    EXPECT_EQ(first, again);
    EXPECT_EQ(first->GetFamilyName(), "Liberation Serif");
    EXPECT_EQ(bold->GetStyleName(), "Bold");
    // Still once after its entries were trimmed away and the face is asked for anew.
    first.reset();
    again.reset();
    bold.reset();
    for (int32_t weight = 100; weight <= 900; weight += 100)
        (void)FontCache::Shared().Lookup(Spec(kPlain, weight));
    EXPECT_EQ(FontCache::Shared().Size(), FontCache::kIdleLimit);
    EXPECT_EQ(FontCache::Shared().Lookup(Spec("Quill No Such Face"))->GetFamilyName(),
              "Liberation Serif");
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_EQ(application.boxes[0].text,
              "Problem with font `Quill No Such Face' - using `Times New Roman' instead");
}

TEST_F(FontCacheTest, FacesThatAreNotScalableOutlinesAreSubstituted) {
    FakeApplication application;
    FcPattern* bitmap = FcNameParse(reinterpret_cast<const FcChar8*>(kBitmap));
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* known = FcFontList(nullptr, bitmap, fields);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->nfont, 1) << "fontconfig knows the bitmap face";
    FcFontSetDestroy(known);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(bitmap);

    for (const char* face : {kBitmap, "Quill Fixture Bold", ""}) {
        SCOPED_TRACE(face);
        const auto metrics = FontCache::Shared().Lookup(Spec(face));
        EXPECT_EQ(metrics->GetFamilyName(), "Liberation Serif");
    }
    EXPECT_EQ(application.boxes.size(), 3u);
}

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
    const SizedFont held(PointSize(10), Spec(kKerned, 100));
    const auto heldMetrics = cache.Lookup(Spec(kPlain, 100));
    const auto recent = cache.Lookup(Spec(kPlain, 200)).get();
    for (int32_t weight = 300; weight <= 900; weight += 100) {
        (void)cache.Lookup(Spec(kPlain, weight));
        (void)cache.Lookup(Spec(kPlain, 200)); // asked for again each time: stays
    }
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
