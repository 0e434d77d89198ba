// Stored window rectangles placed on the screens attached now: a sane one reachable on a screen
// stays, one larger than its screen is fitted to it, and an absurd, inverted or detached one
// gives the default placement, with no overflow for any value of the file (run under the
// undefined-behaviour sanitizer).

#include "ui/kit/UI_WindowRects.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace {

const std::vector<UT_IntRect> kOneScreen = {{0, 0, 1920, 1080}};
// A second monitor to the right, and one above the first at negative coordinates.
const std::vector<UT_IntRect> kThreeScreens = {
    {0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {0, -768, 1024, 0}};

TEST(WindowRects, ARectangleOnAScreenIsKept) {
    EXPECT_EQ(UI_PlaceOnScreens({100, 50, 1124, 770}, kOneScreen),
              (UT_IntRect{100, 50, 1124, 770}));
    EXPECT_EQ(UI_PlaceOnScreens({2000, 100, 2600, 500}, kThreeScreens),
              (UT_IntRect{2000, 100, 2600, 500}));
    EXPECT_EQ(UI_PlaceOnScreens({10, -700, 600, -100}, kThreeScreens),
              (UT_IntRect{10, -700, 600, -100}));
}

TEST(WindowRects, APartlyVisibleRectangleStaysAndALargerOneIsFittedToItsScreen) {
    // Over the right edge, its title bar reachable: where the person left it.
    EXPECT_EQ(UI_PlaceOnScreens({1500, 100, 2100, 500}, kOneScreen),
              (UT_IntRect{1500, 100, 2100, 500}));
    EXPECT_EQ(UI_PlaceOnScreens({-12, -7, 288, 193}, kOneScreen), (UT_IntRect{-12, -7, 288, 193}));
    // Larger than the screen: shrunk to it.
    EXPECT_EQ(UI_PlaceOnScreens({-100, 0, 2500, 1400}, kOneScreen), (UT_IntRect{0, 0, 1920, 1080}));
    // Larger than the second monitor, which shows most of it: fitted there.
    EXPECT_EQ(UI_PlaceOnScreens({2000, 100, 3400, 1200}, kThreeScreens),
              (UT_IntRect{1920, 0, 3200, 1024}));
    EXPECT_EQ(UI_PlaceOnScreens({3000, 900, 3400, 1200}, kThreeScreens),
              (UT_IntRect{3000, 900, 3400, 1200}));
}

TEST(WindowRects, OffScreenAbsurdAndInvertedRectanglesGiveTheDefault) {
    const struct {
        const char* what;
        UT_IntRect rect;
        std::vector<UT_IntRect> screens;
    } cases[] = {
        {"the whole 32-bit range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kOneScreen},
        {"both corners at the top", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, kOneScreen},
        {"inverted across the range", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, kOneScreen},
        {"inverted on the screen", {800, 600, 100, 50}, kOneScreen},
        {"empty", {100, 100, 100, 400}, kOneScreen},
        {"wider than any window", {0, 0, 40000, 500}, kOneScreen},
        {"on a monitor no longer attached", {3000, 2000, 4024, 2720}, kOneScreen},
        {"far to the left", {INT_MIN, 0, INT_MIN + 800, 600}, kThreeScreens},
        {"only its bottom edge on the screen", {100, -700, 900, 10}, kOneScreen},
        {"its title bar above every screen", {1100, -500, 1900, 300}, kThreeScreens},
        {"a sliver at the screen's right edge", {1900, 100, 2700, 700}, kOneScreen},
        {"no screen at all", {100, 50, 1124, 770}, {}},
        {"an empty screen", {100, 50, 1124, 770}, {{0, 0, 0, 0}}},
        {"a screen across the range",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UI_PlaceOnScreens(c.rect, c.screens), std::nullopt) << c.what;
    }
}

// A window stored smaller than it can be used in (a 1 x 1 rectangle opened a window showing only
// "File" of its menu bar, and was saved so again) gets the default placement; at that size it
// stays, and one larger than the screen is still fitted to it.
TEST(WindowRects, ARectangleSmallerThanTheWindowCanBeUsedInGivesTheDefault) {
    const UT_IntPoint smallest{320, 240};
    const struct {
        const char* what;
        UT_IntRect rect;
        std::optional<UT_IntRect> placed;
    } cases[] = {
        {"one pixel", {0, 0, 1, 1}, std::nullopt},
        {"a pixel too narrow", {100, 100, 419, 500}, std::nullopt},
        {"a pixel too low", {100, 100, 600, 339}, std::nullopt},
        {"just large enough", {100, 100, 420, 340}, UT_IntRect{100, 100, 420, 340}},
        {"larger than the screen", {-100, 0, 2500, 1400}, UT_IntRect{0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UI_PlaceOnScreens(c.rect, kOneScreen, smallest), c.placed) << c.what;
    }
}

TEST(WindowRects, AScreenAsLargeAsTheRangeTakesASaneWindow) {
    const std::vector<UT_IntRect> huge = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    EXPECT_EQ(UI_PlaceOnScreens({INT_MAX - 100, INT_MAX - 100, INT_MAX, INT_MAX}, huge),
              (UT_IntRect{INT_MAX - 100, INT_MAX - 100, INT_MAX, INT_MAX}));
    EXPECT_EQ(UI_PlaceOnScreens({INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}, huge),
              (UT_IntRect{INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}));
}

} // namespace
