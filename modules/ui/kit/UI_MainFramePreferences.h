#pragma once

#include "ui/kit/UI_MainFrameLayout.h"

#include "Utility/UT_EnumValue.h"
#include "Utility/UT_Settings.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The user's editing and display preferences that the main window reads when it first opens and
// writes when it closes. Most live in "Preferences"; "Show Print Help" and "Print Cartridge" in
// "Print Options", "Page Tab Size" in "Settings".

namespace ui_profile {
inline constexpr std::string_view kZoomMode = "Zoom Mode";
inline constexpr std::string_view kSnapToGrid = "Snap to Grid";
inline constexpr std::string_view kGridSize = "Snap to Grid : Size";
inline constexpr std::string_view kSnapToGuides = "Snap to Guides";
inline constexpr std::string_view kGuideTolerance = "Snap to Guides : Tolerance";
inline constexpr std::string_view kNewGuideType = "New Guide Type";
inline constexpr std::string_view kShowDocumentGuides = "Show Document Guides";
inline constexpr std::string_view kShowSectionGuides = "Show Section Guides";
inline constexpr std::string_view kCursorDistance = "Cursor Movement Distance";
inline constexpr std::string_view kDisplayImageProxies = "Display Image Proxies";
inline constexpr std::string_view kPrintImageProxies = "Print Image Proxies";
inline constexpr std::string_view kDisplayQuality = "Display Quality";
inline constexpr std::string_view kShowPrintHelp = "Show Print Help";
inline constexpr std::string_view kInternalCropMarks = "Internal Crop Marks";
inline constexpr std::string_view kPrintCartridge = "Print Cartridge";
inline constexpr std::string_view kPageTabSize = "Page Tab Size";
} // namespace ui_profile

// The editing values the page views and guide lists share across the process (micrometres for
// lengths).
struct UI_EditingPreferences {
    bool snapToGrid = true;
    int32_t gridSize = 1000;
    bool snapToGuides = true;
    int32_t guideTolerance = 1000;
    int32_t newGuideType = 0;
    bool showDocumentGuides = true;
    bool showSectionGuides = true;
    int32_t cursorDistance = 1000;
    bool showPrintHelp = true;
};
UI_EditingPreferences& UI_GetEditingPreferences();
void UI_ResetEditingPreferencesForTesting();

// What the page views and the print view hold of the preferences. The display quality is an
// index 0 to 3 (the page views' quality table).
struct UI_ViewPreferences {
    bool displayImageProxies = true;
    bool printImageProxies = false;
    UT_EnumValue displayQuality{1};
    bool internalCropMarks = true;
};

enum class UI_PageTabSize : int32_t { Large = 0, Small = 1 };

// Everything the main window keeps of the preferences, loaded and saved in one order.
struct UI_MainFramePreferences {
    UI_ZoomMode zoomMode = UI_ZoomMode::None;
    UI_ViewPreferences views;
    UI_PageTabSize pageTabSize = UI_PageTabSize::Large;
    // The colour calibration of the application's printer setup, when it has one.
    std::optional<int32_t> printCartridge;
};

// Reads the preferences in their order into `prefs`, the process-wide editing values and the
// search roots of file names. Missing entries give the defaults; a length that cannot be read
// keeps the value held.
void UI_LoadPreferences(UT_Settings& settings, UI_MainFramePreferences& prefs);
// Writes them in their order. The print cartridge is written only when there is one.
void UI_SavePreferences(UT_Settings& settings, const UI_MainFramePreferences& prefs);

// The page tab size at creation: "Small" gives small tabs; anything else gives small tabs on a
// small screen and large ones on a large screen.
UI_PageTabSize UI_LoadPageTabSize(const UT_Settings& settings, int32_t screenRows);
void UI_SavePageTabSize(UT_Settings& settings, UI_PageTabSize size);

// The colour calibration mode of "Print Cartridge" (0 colour, 1 photo colour, 2 fluorescent);
// nothing when it holds a negative number or nothing, so the printer setup keeps its default.
std::optional<int32_t> UI_GetPrintCartridge(const UT_Settings& settings);
