// Drawing an item: its own style turns it about its centre through a pushed transform, in the
// renderer's millimetres; no turn, no transform.

#include "Book/Items/PageItem.h"
#include "Graphic/RecordingPageRenderer.h"
#include "PageItemTesting.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using booktest::BoxItem;

// Runs box items through Render on a recording renderer and judges them by the calls it leaves
// behind. Box builds the item with its angle in a style that bears the item's own name, and
// PushedMatrix turns a recorded push back into numbers. The tests then check that the push, the
// contents and the pop come in that order, and that the pushed matrix keeps the centre in place.
class PageItemRenderTest : public booktest::PageItemFixture {};

// A box of 100 by 50 mm at the origin, named "Box", turned by its style when an angle is given.
std::unique_ptr<BoxItem> Box(const double* angle) {
    auto box = std::make_unique<BoxItem>(0, 0, 100000, 50000);
    box->SetName("Box");
    auto style = std::make_unique<Style>("Box", nullptr, "");
    if (angle != nullptr) {
        style->SetReal(style_attr::FrameReal2, *angle);
    }
    (void)box->AddStyle(std::move(style));
    return box;
}

// Drops the call's name and reads floats until extraction fails, so the recorded numbers must be
// separated by blanks. Anything else between them ends the list early, which the caller notices by
// its check for six values.
std::vector<float> PushedMatrix(const std::string& call) {
    std::istringstream line(call);
    std::string name;
    line >> name;
    std::vector<float> values;
    for (float v = 0; line >> v;) {
        values.push_back(v);
    }
    return values;
}

TEST_F(PageItemRenderTest, AnItemWithoutATurnPushesNothing) {
    const double minusZero = -0.0;
    const double zero = 0.0;
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        const double* angle;
        bool named;
    };
    // NaN differs from zero, so a plain test for a non-zero angle would let it through and push a
    // matrix full of NaNs.
    const Case cases[] = {
        {"unnamed", nullptr, false},
        {"style without an angle", nullptr, true},
        {"zero", &zero, true},
        {"minus zero", &minusZero, true},
        {"not a number", &notANumber, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BoxItem> box = Box(c.angle);
        if (!c.named) {
            box->SetName("");
        }
        RecordingPageRenderer renderer;
        ASSERT_TRUE(box->Render(renderer).IsOk());
        EXPECT_EQ(renderer.calls, std::vector<std::string>{"BasicFrame"});
    }
}

TEST_F(PageItemRenderTest, ATurnedItemIsDrawnInsideATransformAboutItsCentre) {
    const double angle = 0.5;
    std::unique_ptr<BoxItem> box = Box(&angle);
    RecordingPageRenderer renderer;
    ASSERT_TRUE(box->Render(renderer).IsOk());
    ASSERT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[1], "BasicFrame");
    EXPECT_EQ(renderer.calls[2], "PopTransform");

    // The six values are two rows: x' = m0*x + m1*y + m2 and y' = m3*x + m4*y + m5. The box of
    // 100000 by 50000 units is 100 by 50 mm here.
    const std::vector<float> m = PushedMatrix(renderer.calls[0]);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_NEAR(m[0], std::cos(angle), 1e-5);
    // The sign of the sine is left open, so this does not fix the direction of the turn.
    EXPECT_NEAR(std::fabs(m[1]), std::sin(angle), 1e-5);
    // The centre (50 mm, 25 mm) stays where it is.
    EXPECT_NEAR(m[0] * 50 + m[1] * 25 + m[2], 50, 1e-3);
    EXPECT_NEAR(m[3] * 50 + m[4] * 25 + m[5], 25, 1e-3);
}

TEST_F(PageItemRenderTest, AFailedStartDrawsNothingButStillPops) {
    const double angle = 1.0;
    std::unique_ptr<BoxItem> box = Box(&angle);
    box->beginFails = true;
    RecordingPageRenderer renderer;
    EXPECT_FALSE(box->Render(renderer).IsOk());
    // The two calls are the push and its pop: the transform goes on before the item's start can
    // fail, and leaving it there would turn whatever is drawn next.
    ASSERT_EQ(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls[1], "PopTransform");
}

} // namespace
