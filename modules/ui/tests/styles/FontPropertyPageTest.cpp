/*
 * Follows a font through the font page: from a style into a description in whole pixels, on to
 * face, size and style names, and back into a style. A made-up font source supplies the families,
 * faces and resolution, so the results do not depend on the fonts or the screen of the machine.
 * Sizes are rounded once on the way to pixels and again on the way back to points, and many of the
 * expected numbers follow from that. When the page has no usable face style or size, StoreToStyle
 * writes nothing at all.
 */
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "ui/styles/UI_FontPropertyPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace style_attr;

// Two families: one with five styles (the page offers four), one with a single face.
class FakeFontSource : public UI_FontSource {
public:
    std::vector<std::string> Families() const override {
        // The order counts: a test picks Quill Serif as entry 0 of the face box.
        return {"Quill Serif", "Times New Roman"};
    }
    std::vector<FontFaceInfo> Faces(const std::string& family) const override {
        if (family == "Times New Roman") {
            // The page takes the first four of these, so Black at weight 900 can be asked for by a
            // style but never offered.
            return {{family, "Regular", 400, 0, 2},
                    {family, "Italic", 400, 1, 2},
                    {family, "Bold", 700, 0, 2},
                    {family, "Bold Italic", 700, 1, 2},
                    {family, "Black", 900, 0, 2}};
        }
        if (family == "Quill Serif")
            return {{family, "Book", 400, 0, 18}};
        // An unknown family has no faces, which is how a font that is not installed looks to the
        // page.
        return {};
    }
    int DotsPerInch() const override { return dpi; }
    // Open to the tests, which change the resolution while a page shares the same source.
    int dpi = 96;
};

class FontPropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStyleKinds(); }
    std::shared_ptr<FakeFontSource> source = std::make_shared<FakeFontSource>();
    FakeApplication application;
};

TEST_F(FontPropertyPageTest, AnEmptyStyleLoadsAsTimesNewRomanTenPoints) {
    UI_FontPropertyPage page(source);
    page.LoadFromStyle(nullptr);
    ASSERT_TRUE(page.LoadedDescription().has_value());
    const UI_FontDescription& loaded = *page.LoadedDescription();
    EXPECT_EQ(loaded.faceName, "Times New Roman");
    // 10 * 96 / 72 = 13.33, rounded to 13 pixels. On the way back 13 * 72 / 96 = 9.75 rounds to
    // 10, so the size text is whole again.
    EXPECT_EQ(loaded.height, 13); // 10 points at 96 dpi
    EXPECT_EQ(loaded.weight, 400);
    EXPECT_EQ(loaded.italic + loaded.underline + loaded.strikeOut, 0);
    EXPECT_EQ(loaded.pitchAndFamily, 2);
    EXPECT_EQ(page.faceName, "Times New Roman");
    EXPECT_EQ(page.sizeText, "10");
    EXPECT_EQ(page.styleName, "Regular");
    EXPECT_EQ(page.FaceStyles().size(), UI_FontPropertyPage::kMaxFaceStyles);

    Style style;
    page.StoreToStyle(style);
    double size = 0;
    ASSERT_TRUE(style.GetMeasure(FontSize, size));
    EXPECT_DOUBLE_EQ(size, 10 * 352.806);
    std::string face;
    ASSERT_TRUE(style.GetString(FontFace, face));
    EXPECT_EQ(face, "Times New Roman");
}

// Sizes go through whole pixels and whole points, so a size between points comes back whole,
// at any resolution.
TEST_F(FontPropertyPageTest, SizesComeBackAsWholePoints) {
    // Halves round up. At 96 dpi 10.5 points are 14 pixels, which give 10.5 again and so 11; 7.2
    // points are 9.6, so 10 pixels, then 7.5 and so 8. At 72 dpi 10.5 already becomes 11 as
    // pixels. At 120 dpi 13 points are 21.67, so 22 pixels, then 13.2 and so 13.
    for (const auto& [dpi, points, expected] :
         {std::tuple{96, 10.5, 11}, {96, 7.2, 8}, {72, 10.5, 11}, {120, 13.0, 13}}) {
        source->dpi = dpi;
        Style style;
        style.SetMeasure(FontSize, points * 352.806);
        UI_FontPropertyPage page(source);
        page.LoadFromStyle(&style);
        page.StoreToStyle(style);
        double size = 0;
        ASSERT_TRUE(style.GetMeasure(FontSize, size));
        EXPECT_DOUBLE_EQ(size, expected * 352.806) << dpi << " " << points;
    }
}

TEST_F(FontPropertyPageTest, ChoosesTheStyleByWeightAndSlant) {
    Style style;
    style.SetLong(FontWeight, 700);
    // The face list marks a slanted face with 1, so 255 can match only if a value other than zero
    // counts as italic, not if the two numbers are compared.
    style.SetLong(Italic, 255);
    UI_FontPropertyPage page(source);
    page.LoadFromStyle(&style);
    EXPECT_EQ(page.styleName, "Bold Italic");

    style.SetLong(FontWeight, 900); // the fifth style, not offered
    page.LoadFromStyle(&style);
    EXPECT_EQ(page.styleName, "");
    Style out;
    page.StoreToStyle(out);
    // With no style name the page has no complete font to store, so even the face and the size are
    // left out.
    EXPECT_EQ(out.Attributes().Count(), 0U);

    // The weight goes back to 400, so the missing family is now the reason that no style is found.
    // The target is the same empty style, and it must stay empty.
    style.SetString(FontFace, "Not Installed");
    style.SetLong(FontWeight, 400);
    page.LoadFromStyle(&style);
    page.StoreToStyle(out);
    EXPECT_EQ(out.Attributes().Count(), 0U);
}

// Unchecking underline or strike-out switches them off; checking switches them on.
TEST_F(FontPropertyPageTest, TheBoxesDecideUnderlineAndStrikeOut) {
    Style style;
    style.SetLong(Underline, 1);
    style.SetLong(StrikeThrough, 1);
    UI_FontPropertyPage page(source);
    page.LoadFromStyle(&style);
    page.CreateWindow();
    auto* underline = static_cast<QCheckBox*>(page.Control(UI_FontPropertyPage::kUnderlineId));
    auto* strikeOut = static_cast<QCheckBox*>(page.Control(UI_FontPropertyPage::kStrikeOutId));
    EXPECT_TRUE(underline->isChecked());
    underline->setChecked(false);
    strikeOut->setChecked(false);
    Style out;
    page.StoreToStyle(out);
    // Starts at a value the page does not write, and the attribute must exist with 0. Leaving it
    // out would not switch the line off, because a style without the attribute says nothing about
    // it.
    int32_t value = -1;
    ASSERT_TRUE(out.GetLong(Underline, value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(out.GetLong(StrikeThrough, value));
    EXPECT_EQ(value, 0);
}

TEST_F(FontPropertyPageTest, TheWindowOffersFacesSizesAndASampleTwoPointsLarger) {
    UI_FontPropertyPage page(source);
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    auto* faces = static_cast<QComboBox*>(page.Control(UI_FontPropertyPage::kFaceId));
    auto* sizes = static_cast<QComboBox*>(page.Control(UI_FontPropertyPage::kSizeId));
    auto* styles = static_cast<QComboBox*>(page.Control(UI_FontPropertyPage::kStyleId));
    auto* sample = static_cast<QLabel*>(page.Control(UI_FontPropertyPage::kSampleId));
    EXPECT_EQ(faces->count(), 2);
    ASSERT_EQ(sizes->count(), 16);
    EXPECT_EQ(sizes->itemText(10), "26");
    EXPECT_EQ(styles->count(), 4);
    // The sample is two points larger than the chosen 10, and 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(sample->font().pixelSize(), 16); // 12 points at 96 dpi
    EXPECT_FALSE(sample->isHidden());

    // Another face refills the styles; an unreadable size hides the sample and fails Validate.
    faces->setCurrentIndex(0);
    // Changing the index in code does not send activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand to run the page's handler.
    emit faces->activated(0);
    EXPECT_EQ(page.faceName, "Quill Serif");
    EXPECT_EQ(styles->count(), 1);
    EXPECT_EQ(sample->font().family(), "Quill Serif");
    sizes->setEditText("big");
    EXPECT_FALSE(page.Validate());
    // Typing the text does not refresh the sample in this test. Choosing a style does, and the
    // page then finds a size it cannot read.
    emit styles->activated(0);
    EXPECT_TRUE(sample->isHidden());
    Style out;
    page.StoreToStyle(out);
    EXPECT_EQ(out.Attributes().Count(), 0U);
}

// The pixels of each case are fed back in, so both directions are tested on the same number. At
// 120 dpi 8 points are 13.33, so 13 pixels, and 13 * 72 / 120 = 7.8 gives 8 again. At 72 dpi a
// point is exactly one pixel.
TEST_F(FontPropertyPageTest, PointsAndPixelsRoundToWholeNumbers) {
    const struct {
        int dpi;
        double points;
        int32_t pixels;
        int32_t back;
    } cases[] = {
        {96, 10, 13, 10}, {96, 12, 16, 12}, {96, 10.5, 14, 11}, {72, 9, 9, 9}, {120, 8, 13, 8}};
    for (const auto& c : cases) {
        source->dpi = c.dpi;
        EXPECT_EQ(source->PointsToPixels(c.points), c.pixels) << c.dpi << " " << c.points;
        EXPECT_EQ(source->PixelsToPoints(c.pixels), c.back) << c.dpi << " " << c.points;
    }
}

// The font page sizes text at the resolution the screen device context measures, which start-up
// takes from the screen the program runs on.
TEST_F(FontPropertyPageTest, TheSystemSourceTakesTheScreenContextsResolution) {
    // Starts from the current metrics and changes only the vertical resolution, the one that text
    // height depends on.
    DeviceMetrics screen = WU_GetScreenMetrics();
    screen.pixelsPerInchY = 120;
    WU_SetScreenMetrics(screen);
    const UI_SystemFontSource system;
    // 12 * 120 / 72 = 20 pixels.
    EXPECT_EQ(system.PointsToPixels(12), 20);
    EXPECT_EQ(system.PixelsToPoints(20), 12);
    // The metrics are shared by the whole program, so they are reset for the tests that follow.
    // The same source then gives 16, which shows that it reads the resolution at each call and
    // does not keep the one it was made with.
    WU_ResetScreenMetrics();
    EXPECT_EQ(system.PointsToPixels(12), 16);
}

} // namespace
