// The main window's preferences in the settings: their defaults, their forms, and the search
// roots and page tab size kept with them.

#include "ui/kit/UI_MainFramePreferences.h"

#include "BasicTesting/GermanLocale.h"
#include "FileStorage/FileName.h"
#include "FileStorageTesting/FileStorageTesting.h"

#include <gtest/gtest.h>

namespace {

// Editing preferences and search roots are reached through free functions, not through the prefs
// object, so they outlive a single test. The reset before and after each test keeps a changed grid
// size, for example, from reaching the next one.
class MainFramePreferences : public testing::Test {
protected:
    void SetUp() override { UI_ResetEditingPreferencesForTesting(); }
    void TearDown() override { UI_ResetEditingPreferencesForTesting(); }
    fs_testing::RootsGuard roots_{};
};

TEST_F(MainFramePreferences, MissingEntriesGiveTheDefaults) {
    UT_Settings settings;
    UI_MainFramePreferences prefs;
    // Set away from the default, so the None expected below shows that loading overwrites the
    // field even without an entry.
    prefs.zoomMode = UI_ZoomMode::FitWidth;
    // One load fills prefs and also changes the shared editing preferences and search roots, which
    // is why both are checked after it.
    UI_LoadPreferences(settings, prefs);
    EXPECT_EQ(prefs.zoomMode, UI_ZoomMode::None);
    EXPECT_TRUE(prefs.views.displayImageProxies);
    EXPECT_FALSE(prefs.views.printImageProxies);
    EXPECT_EQ(prefs.views.displayQuality.GetIndex(), 1);
    EXPECT_TRUE(prefs.views.internalCropMarks);
    const UI_EditingPreferences& editing = UI_GetEditingPreferences();
    EXPECT_TRUE(editing.snapToGrid);
    // Lengths are held in micrometres: 1000 is 1 mm.
    EXPECT_EQ(editing.gridSize, 1000);
    EXPECT_EQ(editing.cursorDistance, 1000);
    EXPECT_TRUE(editing.showPrintHelp);
    EXPECT_EQ(SearchRoots().Count(), 0u);
}

TEST_F(MainFramePreferences, LengthsAndBooleansAsAPersonMayHaveWrittenThem) {
    struct Case {
        const char* text;
        int32_t micrometres;
    };
    // The number is read up to the first character that cannot belong to it and taken as
    // millimetres: "12.5 mm" gives 12.5 * 1000 = 12500, while "12,5 mm" stops at the comma and
    // gives 12000. A leading space and a missing unit do no harm. Text without a number leaves the
    // value as it was.
    const Case cases[] = {
        {"12.5 mm", 12500}, {"12,5 mm", 12000}, {" 7", 7000}, {"letters", 4321}, {"", 4321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UT_Settings settings;
        ASSERT_TRUE(settings.SetString("Preferences", "Snap to Grid : Size", c.text));
        // Differs from the default of 1000, so a result of 4321 can only mean that the earlier
        // value was kept.
        UI_GetEditingPreferences().gridSize = 4321; // what a bad entry keeps
        UI_MainFramePreferences prefs;
        UI_LoadPreferences(settings, prefs);
        EXPECT_EQ(UI_GetEditingPreferences().gridSize, c.micrometres);
    }

    UT_Settings settings = UT_Settings::FromText("[Preferences]\nDisplay Image Proxies=yes\n"
                                                 "Snap to Guides=TRUE\nDisplay Quality=3\n"
                                                 "Zoom Mode=2\n");
    UI_MainFramePreferences prefs;
    UI_LoadPreferences(settings, prefs);
    EXPECT_FALSE(prefs.views.displayImageProxies); // only "True" is true
    EXPECT_TRUE(UI_GetEditingPreferences().snapToGuides);
    EXPECT_EQ(prefs.views.displayQuality.GetIndex(), 3);
    EXPECT_EQ(prefs.zoomMode, UI_ZoomMode::FitWidth);

    // An index outside the quality table keeps the default quality.
    UT_Settings outside = UT_Settings::FromText("[Preferences]\nDisplay Quality=9\n");
    // prefs still holds quality 3 from the load above, so the 1 shows that index 9 brings the
    // default back; a bad length, by contrast, keeps the earlier value.
    UI_LoadPreferences(outside, prefs);
    EXPECT_EQ(prefs.views.displayQuality.GetIndex(), 1);
}

TEST_F(MainFramePreferences, SavedInTheirFormsWhateverTheUsersLocale) {
    // German number formatting has a decimal comma. Written that way, 12500 would become "12,5
    // mm", which loading reads back as 12000, so the saved form must keep the point.
    test_support::GermanLocale german;
    UI_GetEditingPreferences().gridSize = 5000;
    UI_GetEditingPreferences().guideTolerance = 12500;
    UI_GetEditingPreferences().snapToGuides = false;
    UI_MainFramePreferences prefs;
    prefs.zoomMode = UI_ZoomMode::FitPage;
    prefs.views.displayQuality = UT_EnumValue(2);
    prefs.pageTabSize = UI_PageTabSize::Small;
    UT_Settings settings;
    UI_SavePreferences(settings, prefs);
    EXPECT_EQ(settings.Find("Preferences", "Snap to Grid : Size"), "5.0 mm");
    EXPECT_EQ(settings.Find("Preferences", "Snap to Guides : Tolerance"), "12.5 mm");
    EXPECT_EQ(settings.Find("Preferences", "Snap to Guides"), "False");
    EXPECT_EQ(settings.Find("Preferences", "Zoom Mode"), "3");
    EXPECT_EQ(settings.Find("Preferences", "Display Quality"), "2");
    EXPECT_EQ(settings.Find("Settings", "Page Tab Size"), "Small");
    EXPECT_EQ(settings.Find("Print Options", "Show Print Help"), "True");
    // Without a printer setup the cartridge is not written.
    EXPECT_EQ(settings.Find("Print Options", "Print Cartridge"), std::nullopt);

    // Read back, the same values.
    UI_ResetEditingPreferencesForTesting();
    // With the shared preferences reset and a fresh object, the values below can come only from
    // the settings.
    UI_MainFramePreferences read;
    UI_LoadPreferences(settings, read);
    EXPECT_EQ(UI_GetEditingPreferences().guideTolerance, 12500);
    EXPECT_EQ(read.zoomMode, UI_ZoomMode::FitPage);
    EXPECT_EQ(read.views.displayQuality.GetIndex(), 2);
}

TEST_F(MainFramePreferences, SearchRootsEditedDownLeaveTheOldEntryUnread) {
    UT_Settings settings = UT_Settings::FromText(
        "[Preferences]\nNumber of Search Paths=2\nSearch Path1=/a\nSearch Path2=/b\n");
    UI_MainFramePreferences prefs;
    UI_LoadPreferences(settings, prefs);
    ASSERT_EQ(SearchRoots().Count(), 2u);
    UT_StringList one;
    ASSERT_TRUE(one.Append("/c").IsOk());
    // Saving takes the roots from this shared list, not from prefs.
    SetSearchRoots(one);
    UI_SavePreferences(settings, prefs);
    EXPECT_EQ(settings.Find("Preferences", "Number of Search Paths"), "1");
    EXPECT_EQ(settings.Find("Preferences", "Search Path1"), "/c");
    // The second entry stays in the settings, and only the count of 1 keeps the next load from
    // reading it.
    EXPECT_EQ(settings.Find("Preferences", "Search Path2"), "/b");
    UI_LoadPreferences(settings, prefs);
    EXPECT_EQ(SearchRoots().Count(), 1u);
}

TEST_F(MainFramePreferences, PageTabSizeAndPrintCartridge) {
    // Without an entry the second argument decides, with 600 the first value to give large tabs. A
    // "Small" entry holds even at 1200, but "Large" gives way at 480.
    UT_Settings none;
    EXPECT_EQ(UI_LoadPageTabSize(none, 600), UI_PageTabSize::Large);
    EXPECT_EQ(UI_LoadPageTabSize(none, 599), UI_PageTabSize::Small);
    UT_Settings small = UT_Settings::FromText("[Settings]\nPage Tab Size=Small\n");
    EXPECT_EQ(UI_LoadPageTabSize(small, 1200), UI_PageTabSize::Small);
    UT_Settings large = UT_Settings::FromText("[Settings]\nPage Tab Size=Large\n");
    EXPECT_EQ(UI_LoadPageTabSize(large, 480), UI_PageTabSize::Small);

    // A missing entry and -1 both mean that no cartridge is chosen.
    EXPECT_EQ(UI_GetPrintCartridge(none), std::nullopt);
    EXPECT_EQ(UI_GetPrintCartridge(UT_Settings::FromText("[Print Options]\nPrint Cartridge=-1\n")),
              std::nullopt);
    EXPECT_EQ(UI_GetPrintCartridge(UT_Settings::FromText("[Print Options]\nPrint Cartridge=2\n")),
              2);
}

} // namespace
