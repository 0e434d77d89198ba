/*
 * Moves preferences between a settings store and two places in memory: the record the caller
 * passes in, and one editing record shared by the whole process. Loading fills both and also
 * installs the file name search roots through UI_Profile, so it reaches further than its output
 * parameter. Saving writes both records and the current roots. Page tab size and print cartridge
 * are saved here but not loaded with the rest, so a caller fills those two fields through their
 * own readers before saving.
 */
#include "ui/kit/UI_MainFramePreferences.h"

#include "ui/kit/UI_Profile.h"

#include "FileStorage/FileName.h"

namespace {

// The single instance behind UI_GetEditingPreferences; callers get a reference to it, so a change
// made through one is seen by all.
UI_EditingPreferences editingPreferences;

using namespace ui_profile;

} // namespace

UI_EditingPreferences& UI_GetEditingPreferences() {
    return editingPreferences;
}

void UI_ResetEditingPreferencesForTesting() {
    // Assigns over the object instead of replacing it, so references handed out earlier stay valid
    // and see the defaults.
    editingPreferences = UI_EditingPreferences();
}

void UI_LoadPreferences(UT_Settings& settings, UI_MainFramePreferences& prefs) {
    const int32_t mode = settings.GetInt(kPreferences, kZoomMode, 0);
    // The range is tested before the cast, so a stored 7 or -1 becomes None and never reaches the
    // enum as an unchecked number.
    prefs.zoomMode = mode >= 0 && mode <= 3 ? static_cast<UI_ZoomMode>(mode) : UI_ZoomMode::None;

    UI_EditingPreferences& editing = UI_GetEditingPreferences();
    // Switches fall back to the fixed default given here, but the lengths between them keep what
    // the record already holds. After a load that set a grid of 500, a second load without that
    // entry leaves 500, not 1000.
    editing.snapToGrid = settings.GetBool(kPreferences, kSnapToGrid, true);
    (void)settings.ReadLength(kPreferences, kGridSize, editing.gridSize);
    editing.snapToGuides = settings.GetBool(kPreferences, kSnapToGuides, true);
    (void)settings.ReadLength(kPreferences, kGuideTolerance, editing.guideTolerance);
    editing.newGuideType = settings.GetInt(kPreferences, kNewGuideType, 0);
    editing.showDocumentGuides = settings.GetBool(kPreferences, kShowDocumentGuides, true);
    editing.showSectionGuides = settings.GetBool(kPreferences, kShowSectionGuides, true);
    (void)settings.ReadLength(kPreferences, kCursorDistance, editing.cursorDistance);

    prefs.views.displayImageProxies = settings.GetBool(kPreferences, kDisplayImageProxies, true);
    prefs.views.printImageProxies = settings.GetBool(kPreferences, kPrintImageProxies, false);
    // An index outside the quality table keeps the default quality.
    UT_EnumValue quality(1);
    (void)quality.SetIndex(settings.GetInt(kPreferences, kDisplayQuality, quality.GetIndex()));
    // Assigned even when the index was refused, so the earlier quality of the record is replaced
    // by the default and does not survive.
    prefs.views.displayQuality = quality;

    UI_Profile(settings).LoadSearchPaths();

    editing.showPrintHelp = settings.GetBool(kPrintOptions, kShowPrintHelp, true);
    prefs.views.internalCropMarks = settings.GetBool(kPreferences, kInternalCropMarks, true);
}

void UI_SavePreferences(UT_Settings& settings, const UI_MainFramePreferences& prefs) {
    const UI_EditingPreferences& editing = UI_GetEditingPreferences();
    settings.SetInt(kPreferences, kZoomMode, static_cast<int32_t>(prefs.zoomMode));
    settings.SetBool(kPreferences, kSnapToGrid, editing.snapToGrid);
    settings.WriteLength(kPreferences, kGridSize, editing.gridSize);
    settings.SetBool(kPreferences, kSnapToGuides, editing.snapToGuides);
    settings.WriteLength(kPreferences, kGuideTolerance, editing.guideTolerance);
    settings.SetInt(kPreferences, kNewGuideType, editing.newGuideType);
    settings.SetBool(kPreferences, kShowDocumentGuides, editing.showDocumentGuides);
    settings.SetBool(kPreferences, kShowSectionGuides, editing.showSectionGuides);
    settings.WriteLength(kPreferences, kCursorDistance, editing.cursorDistance);
    settings.SetBool(kPreferences, kDisplayImageProxies, prefs.views.displayImageProxies);
    settings.SetBool(kPreferences, kPrintImageProxies, prefs.views.printImageProxies);
    settings.SetInt(kPreferences, kDisplayQuality, prefs.views.displayQuality.GetIndex());
    // The roots come from the process-wide list, not from the preferences record, so changes made
    // to that list since loading are what gets stored.
    UI_Profile(settings).WriteSearchPaths(SearchRoots());
    settings.SetBool(kPrintOptions, kShowPrintHelp, editing.showPrintHelp);
    // With no cartridge the entry is left untouched, not removed; an older value in the settings
    // stays there.
    if (prefs.printCartridge) {
        settings.SetInt(kPrintOptions, kPrintCartridge, *prefs.printCartridge);
    }
    UI_SavePageTabSize(settings, prefs.pageTabSize);
    settings.SetBool(kPreferences, kInternalCropMarks, prefs.views.internalCropMarks);
}

UI_PageTabSize UI_LoadPageTabSize(const UT_Settings& settings, int32_t screenRows) {
    // A stored "Large" does not override the screen test; only "Small" decides by itself.
    if (settings.GetString(kSettings, kPageTabSize) == "Small" || !IsLargeScreen(screenRows)) {
        return UI_PageTabSize::Small;
    }
    return UI_PageTabSize::Large;
}

void UI_SavePageTabSize(UT_Settings& settings, UI_PageTabSize size) {
    settings.SetString(kSettings, kPageTabSize, size == UI_PageTabSize::Small ? "Small" : "Large");
}

std::optional<int32_t> UI_GetPrintCartridge(const UT_Settings& settings) {
    const int32_t mode = settings.GetInt(kPrintOptions, kPrintCartridge, -1);
    // The fallback -1 makes a missing entry look like a negative one, while 0 remains a real mode
    // and is returned.
    if (mode < 0) {
        return std::nullopt;
    }
    return mode;
}
