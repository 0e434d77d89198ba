#pragma once

#include "ui/kit/UI_MainFrameLayout.h"
#include "ui/kit/UI_MainFramePreferences.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The main window's commands: their ids, when each is enabled or checked and what text it
// shows, as one table over a snapshot of the window's state, so that the rules are checked
// without a window. The window fills the snapshot and applies the answers to its actions.

namespace ui_command {
inline constexpr uint32_t kZoomActual = 32774;
inline constexpr uint32_t kZoomHalf = 32776;
inline constexpr uint32_t kZoomDouble = 32777;
inline constexpr uint32_t kZoomIn = 32778;
inline constexpr uint32_t kZoomOut = 32779;
inline constexpr uint32_t kFitPage = 32775;
inline constexpr uint32_t kFitWidth = 32833;
inline constexpr uint32_t kViewMode12 = 32922;
inline constexpr uint32_t kToolMode0 = 32788;
inline constexpr uint32_t kToolMode1 = 32790;
inline constexpr uint32_t kToolMode2 = 32918;
inline constexpr uint32_t kUnitMillimetres = 32782;
inline constexpr uint32_t kUnitInches = 32781;
inline constexpr uint32_t kUnitPoints = 32838;
inline constexpr uint32_t kPrint = 57607;
inline constexpr uint32_t kPrintPreview = 57609;
inline constexpr uint32_t kOwnPrintingOff = 32789;
inline constexpr uint32_t kOwnPrintingOn = 32791;
inline constexpr uint32_t kPrintProxies = 32904;
inline constexpr uint32_t kDisplayProxies = 32905;
inline constexpr uint32_t kViewOptions = 32887;
inline constexpr uint32_t kCancelPrintJobs = 32931;
inline constexpr uint32_t kMemoryBuffer = 33006;
inline constexpr uint32_t kUndo = 57643;
inline constexpr uint32_t kRedo = 57644;
inline constexpr uint32_t kCopy = 57634;
inline constexpr uint32_t kCut = 57635;
inline constexpr uint32_t kPaste = 57637;
inline constexpr uint32_t kPasteSpecial = 57639;
inline constexpr uint32_t kInsertObject = 57856;
inline constexpr uint32_t kBoxCommandMinus5 = 32879;
inline constexpr uint32_t kBoxCommandMinus2 = 32878;
inline constexpr uint32_t kImportIntoFrame = 32880;
inline constexpr uint32_t kImportIntoFrameOwn = 32893;
inline constexpr uint32_t kBrowseImages = 32883;
inline constexpr uint32_t kSearchPaths = 32895;
inline constexpr uint32_t kShowImageBrowser = 32943;
inline constexpr uint32_t kShowLayoutBrowser = 32944;
inline constexpr uint32_t kShowColourBrowser = 32945;
inline constexpr uint32_t kShowSectionBrowser = 32947;
inline constexpr uint32_t kShowTextBrowser = 32958;
inline constexpr uint32_t kRefreshBrowsers = 32941;
inline constexpr uint32_t kPageTabSize = 113;
inline constexpr uint32_t kApplyFrameInformation = 1031;
inline constexpr uint32_t kHelpContents = 32888;
inline constexpr uint32_t kHelpSearch = 32889;
inline constexpr uint32_t kHelpUsing = 57668;
inline constexpr uint32_t kHelpIndex = 57671;
inline constexpr uint32_t kContextHelp = 57669;
inline constexpr uint32_t kHelp = 57670;
inline constexpr uint32_t kHintPad = 32891;
inline constexpr uint32_t kTutorial = 32892;
inline constexpr uint32_t kViewPanel = 32886;
} // namespace ui_command

// The window's state as the update rules read it. Optional names are nothing when the stack is
// empty or there is no selected frame box.
struct UI_FrameCommandState {
    int32_t zoom = kInitialZoom;
    UI_ZoomMode zoomMode = UI_ZoomMode::None;
    bool hasDocument = false;
    int32_t pageCount = 0;
    int32_t viewMode = 0;
    int32_t toolMode = 0;
    uint32_t unitKind = 1;
    bool busy = false;
    bool authoring = false;
    bool printServerAttached = false;
    bool printJobInProgress = false;
    int32_t ownPrinting = 0;
    bool printImageProxies = false;
    bool displayImageProxies = true;
    bool memoryBuffer = true;
    bool canCopy = false;
    bool canPaste = false;
    bool canPasteSpecial = false;
    bool canInsertObject = false;
    // The selected frame box's own rules for box commands -5 and -2.
    bool hasSelectedFrameBox = false;
    bool boxCommandEnabled[2] = {false, false};
    std::optional<std::string> boxCommandText[2];
    bool selectedItemHasFrame = false;
    bool imageBrowser = false;
    bool layoutBrowser = false;
    bool colourBrowser = false;
    bool sectionBrowser = false;
    bool textBrowser = false;
    UI_PageTabSize tabSize = UI_PageTabSize::Large;
};

struct UI_CommandUpdate {
    bool enabled = true;
    std::optional<bool> checked;     // nothing: the command shows no check mark
    std::optional<std::string> text; // nothing: the menu's own text
};

// The update rule of command `id`; a command without a rule is enabled, unchecked and keeps its
// text. The undo and redo texts need the numbered strings of the application services.
UI_CommandUpdate UI_UpdateFrameCommand(uint32_t id, const UI_FrameCommandState& state);

// Whether `id` is one of the main window's own commands (the rest belong to the document or
// the application).
bool UI_IsFrameCommand(uint32_t id);

// Whether the rule of command `id` reads the clipboard (`canPaste`, `canPasteSpecial`), which
// asks the window system and waits for its answer.
bool UI_CommandReadsClipboard(uint32_t id);

// Whether command `id` runs when a render, between two of its bands, dispatches it: the zoom
// steps, which the page views take by stopping their render. Any other command may open a
// dialog, print, or close or replace the book, and waits until the render has stopped.
bool UI_CommandRunsInsideRender(uint32_t id);

// The zoom the zoom commands ask for from `zoom` (before the limits); nothing for other ids.
std::optional<int32_t> UI_ZoomCommandTarget(uint32_t id, int32_t zoom);

// The tool-bar buttons of the two modes, in order; 0 is a separator.
std::span<const uint32_t> UI_ToolBarButtons(bool authoring);

// Starts a sibling program by its name or path, as one program with no arguments: the name is
// never handed to a shell nor split at blanks. A program that cannot be started shows message
// 15052 with its name; returns whether it started.
bool UI_StartSiblingProgram(std::string_view program);
// The hint pad, started the same way; when it cannot be started a plain box says
// "Failed to start hintpad".
bool UI_StartHintPad();

// The sibling programs' names; the tutorial's comes from "Settings"/"Tutorial Path".
inline constexpr std::string_view kHintPadProgram = "hintpad";
inline constexpr std::string_view kViewPanelProgram = "vistapan";
inline constexpr std::string_view kDefaultTutorialProgram = "walkby";
namespace ui_profile {
inline constexpr std::string_view kTutorialPath = "Tutorial Path";
}
