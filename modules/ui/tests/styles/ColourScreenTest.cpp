#include "ScreenTesting/QtWindowShot.h"

#include "Graphic/Palette.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_PaletteColourDialog.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A palette of a red row and a blue cell, 8 x 10.
Palette ShotPalette() {
    Palette palette(8, 10);
    (void)palette.AddScheme("Basic");
    for (int c = 0; c < 10; ++c) {
        const PaletteColour red(UT_Colour(static_cast<uint8_t>(255 - c * 20), 0, 0, 255), 0.0f);
        int32_t id = 0;
        (void)palette.AddColour("", 0, c, id, &red);
    }
    const PaletteColour blue(UT_Colour(0, 0, 255, 255), 0.0f);
    int32_t id = 0;
    (void)palette.AddColour("Blue", 3, 4, id, &blue);
    return palette;
}

// The text colour page as <build>/screenshots/colour-page.png and the palette dialog as
// palette-colour-dialog.png: the grid of swatches in its frame, red along the top row.
TEST(ColourScreen, PageAndPaletteDialog) {
    QM_RUN_UNDER_XVFB();
    FakeApplication application;
    application.LoadBuiltInStrings();
    RegisterStyleKinds();
    Palette palette = ShotPalette();
    SetCurrentPalette(&palette);
    {
        UI_ColourPropertyPage page;
        page.LoadFromStyle(nullptr);
        page.CreateWindow();
        page.show();
        const std::filesystem::path file = screen_testing::SaveWindow(page, "colour-page");
        ASSERT_FALSE(file.empty());
        const QImage picture(QString::fromStdString(file.string()));
        // Inside the first cell (the frame at (10, 42), cells of 20 at (2, 3)).
        EXPECT_EQ(QColor(picture.pixel(10 + 2 + 10, 42 + 3 + 10)), QColor(255, 0, 0));
        // A cell no colour holds shows the palette's default colour, black.
        EXPECT_EQ(QColor(picture.pixel(10 + 2 + 10, 42 + 3 + 5 * 22 + 10)), QColor(Qt::black));
    }
    {
        UI_PaletteColourDialog dialog;
        dialog.SetPalette(palette);
        dialog.SelectColour(1);
        dialog.show();
        const std::filesystem::path file =
            screen_testing::SaveWindow(dialog, "palette-colour-dialog");
        ASSERT_FALSE(file.empty());
    }
    SetCurrentPalette(nullptr);
}

} // namespace
