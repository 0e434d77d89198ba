/*
 * Answers questions about a command id, and starts helper programs as detached processes. The
 * update rules turn a snapshot of the window's state into an enabled flag, an optional check mark
 * and an optional text, while undo, redo and the tab-size text also call outside functions for the
 * undo stack or numbered strings. The other queries on an id stand on their own id lists, so a new
 * command may need an entry in several places. The zoom query also decides which commands may run
 * during a render.
 */
#include "ui/frame/UI_MainFrameCommands.h"

#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"

#include <QProcess>
#include <QString>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr uint32_t kUndoPrefix = 8002;
constexpr uint32_t kRedoPrefix = 8004;
constexpr uint32_t kLargeTabsText = 10146;
constexpr uint32_t kSmallTabsText = 10147;
constexpr uint32_t kCannotStartMessage = 15052;

// The order here is the order on the bar, and a pair of zeros gives two separators in a row. The
// size is written out: with fewer values than 36 the tail would fill with zeros, which read as
// extra separators.
constexpr std::array<uint32_t, 36> kAuthoringButtons = {
    57607, 0,     0,     32784, 32783, 0,     32924, 0,   0,     32922, 0,     32778,
    32779, 0,     32775, 32833, 0,     0,     122,   121, 32801, 0,     0,     105,
    106,   32934, 32846, 32848, 0,     32786, 107,   0,   0,     32854, 32858, 32863};
constexpr std::array<uint32_t, 22> kReadingButtons = {
    57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57669, 0,
    0,     32775, 32833, 0, 32922, 32779, 32778, 0, 105,   106,   32783};

// An empty check state is not the same as false: it says the command has no check mark to show.
UI_CommandUpdate Enable(bool enabled) {
    return {enabled, std::nullopt, std::nullopt};
}

// The command stays enabled even when unchecked, so the user can still choose it.
UI_CommandUpdate Check(bool checked) {
    return {true, checked, std::nullopt};
}

// A string that cannot be loaded becomes empty text, so a menu entry built from it still shows its
// other parts.
std::string LoadedString(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

// The parts are joined with nothing between them, so any blank before the name has to come with
// the prefix. With prefix "Undo " and name "Move" the result is "Undo Move", a tab and "Ctrl+Z";
// the tab sets the keys apart in the menu.
UI_CommandUpdate StackText(uint32_t prefix, const std::string& name, const char* keys,
                           bool enabled) {
    return {enabled, std::nullopt, LoadedString(prefix) + name + keys};
}

// `which` indexes two-element arrays without a check, so it must be 0 or 1.
UI_CommandUpdate BoxCommand(const UI_FrameCommandState& state, int which) {
    // With no box selected the box's flags and texts in the snapshot are ignored, and the menu's
    // own text is shown.
    if (!state.hasSelectedFrameBox) {
        return Enable(false);
    }
    return {state.boxCommandEnabled[which], std::nullopt, state.boxCommandText[which]};
}

bool PrintEnabled(const UI_FrameCommandState& state) {
    // A document without pages rules printing out before anything else counts; with no document
    // the page count is not looked at.
    if (state.hasDocument && state.pageCount < 1) {
        return false;
    }
    if (!state.printServerAttached) {
        // A job in progress blocks printing in reading mode but not in authoring mode, while a
        // busy window blocks both. With a print server attached neither condition is tested.
        return !state.busy && (state.authoring || !state.printJobInProgress);
    }
    return true;
}

} // namespace

UI_CommandUpdate UI_UpdateFrameCommand(uint32_t id, const UI_FrameCommandState& state) {
    using namespace ui_command;
    switch (id) {
    case kZoomIn:
        // The comparison is strict, so the command goes off exactly at the limit. One step from
        // just below may still overshoot, as the target is not clamped here.
        return Enable(state.zoom < kMaximumZoom);
    case kZoomOut:
        return Enable(state.zoom > kMinimumZoom);
    case kFitPage:
        return Check(state.zoomMode == UI_ZoomMode::FitPage);
    case kFitWidth:
        return Check(state.zoomMode == UI_ZoomMode::FitWidth);
    case kViewMode12:
        return Check(state.viewMode == 12);
    case kToolMode0:
    case kToolMode1:
    case kToolMode2: {
        // The three ids are not consecutive, so the mode cannot be had by subtracting the first
        // one.
        const int32_t mode = id == kToolMode0 ? 0 : id == kToolMode1 ? 1 : 2;
        // While busy the command is disabled but keeps its check mark, so the current tool stays
        // visible.
        return {!state.busy, state.toolMode == mode, std::nullopt};
    }
    case kUnitMillimetres:
        return Check(state.unitKind == 1);
    case kUnitInches:
        return Check(state.unitKind == 2);
    case kUnitPoints:
        return Check(state.unitKind == 5);
    case kPrint:
        return Enable(PrintEnabled(state));
    case kOwnPrintingOff:
        return Check(state.ownPrinting == 0);
    case kOwnPrintingOn:
        return Check(state.ownPrinting == 1);
    case kPrintProxies:
        return Check(state.printImageProxies);
    case kDisplayProxies:
        return Check(state.displayImageProxies);
    case kCancelPrintJobs:
        return Enable(state.printJobInProgress);
    case kMemoryBuffer:
        return Check(state.memoryBuffer);
    case kUndo:
        // Name and availability come from the undo stack at the time of the call, not from the
        // snapshot.
        return StackText(kUndoPrefix, GetUndoMenuText(), "\tCtrl+Z", CanUndo());
    case kRedo:
        return StackText(kRedoPrefix, GetRedoMenuText(), "\tCtrl+Y", CanRedo());
    case kCopy:
    case kCut:
        return Enable(state.canCopy);
    case kPaste:
        return Enable(state.canPaste);
    case kPasteSpecial:
        return Enable(state.canPasteSpecial);
    case kInsertObject:
        return Enable(state.canInsertObject);
    case kBoxCommandMinus5:
        // Index 0 holds the box's answer for command -5 and index 1 the one for -2; whoever fills
        // the snapshot must keep that order.
        return BoxCommand(state, 0);
    case kBoxCommandMinus2:
        return BoxCommand(state, 1);
    case kImportIntoFrame:
    case kImportIntoFrameOwn:
        return Enable(state.selectedItemHasFrame);
    case kShowImageBrowser:
        return Enable(state.imageBrowser);
    case kShowLayoutBrowser:
        return Enable(state.layoutBrowser);
    case kShowColourBrowser:
        return Enable(state.colourBrowser);
    case kShowSectionBrowser:
        return Enable(state.sectionBrowser);
    case kShowTextBrowser:
        return Enable(state.textBrowser);
    case ui_command::kPageTabSize:
        return {
            true, std::nullopt,
            LoadedString(state.tabSize == UI_PageTabSize::Large ? kLargeTabsText : kSmallTabsText)};
    case kContextHelp:
        return Enable(!state.busy);
    default:
        // The default-made answer is enabled with no check mark or text, which also serves the
        // window's own commands that have no case above, such as kZoomActual.
        return {};
    }
}

// Must name each command whose update rule reads `canPaste` or `canPasteSpecial`; keep it in step
// with the switch above.
bool UI_CommandReadsClipboard(uint32_t id) {
    return id == ui_command::kPaste || id == ui_command::kPasteSpecial;
}

bool UI_IsFrameCommand(uint32_t id) {
    using namespace ui_command;
    // Kept by hand beside the ids in the header: one left out here is reported as not being the
    // window's own, even if it has an update rule.
    static constexpr uint32_t kIds[] = {kZoomActual,
                                        kZoomHalf,
                                        kZoomDouble,
                                        kZoomIn,
                                        kZoomOut,
                                        kFitPage,
                                        kFitWidth,
                                        kViewMode12,
                                        kToolMode0,
                                        kToolMode1,
                                        kToolMode2,
                                        kUnitMillimetres,
                                        kUnitInches,
                                        kUnitPoints,
                                        kPrint,
                                        kPrintPreview,
                                        kOwnPrintingOff,
                                        kOwnPrintingOn,
                                        kPrintProxies,
                                        kDisplayProxies,
                                        kViewOptions,
                                        kCancelPrintJobs,
                                        kMemoryBuffer,
                                        kUndo,
                                        kRedo,
                                        kCopy,
                                        kCut,
                                        kPaste,
                                        kPasteSpecial,
                                        kInsertObject,
                                        kBoxCommandMinus5,
                                        kBoxCommandMinus2,
                                        kImportIntoFrame,
                                        kImportIntoFrameOwn,
                                        kBrowseImages,
                                        kSearchPaths,
                                        kShowImageBrowser,
                                        kShowLayoutBrowser,
                                        kShowColourBrowser,
                                        kShowSectionBrowser,
                                        kShowTextBrowser,
                                        kRefreshBrowsers,
                                        ui_command::kPageTabSize,
                                        kApplyFrameInformation,
                                        kHelpContents,
                                        kHelpSearch,
                                        kHelpUsing,
                                        kHelpIndex,
                                        kContextHelp,
                                        kHelp,
                                        kHintPad,
                                        kTutorial,
                                        kViewPanel};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

bool UI_CommandRunsInsideRender(uint32_t id) {
    // The 100 is an arbitrary zoom, since only the presence of a target matters. The fit commands
    // are named separately because they have no target there.
    return UI_ZoomCommandTarget(id, 100).has_value() || id == ui_command::kFitPage ||
           id == ui_command::kFitWidth;
}

std::optional<int32_t> UI_ZoomCommandTarget(uint32_t id, int32_t zoom) {
    using namespace ui_command;
    switch (id) {
    case kZoomActual:
        return 100;
    case kZoomHalf:
        return 50;
    case kZoomDouble:
        return 200;
    case kZoomIn:
        // Not limited to the zoom range; the caller has to do that.
        return zoom + kZoomStep;
    case kZoomOut:
        return zoom - kZoomStep;
    default:
        return std::nullopt;
    }
}

// The span points at constant arrays that live as long as the program, so callers may keep it.
std::span<const uint32_t> UI_ToolBarButtons(bool authoring) {
    if (authoring) {
        return kAuthoringButtons;
    }
    return kReadingButtons;
}

namespace {

// No arguments and no shell: a name holding blanks or shell characters is one program's name,
// never a command line.
bool StartDetached(std::string_view program) {
    // The length is passed because a string view need not end in a null character.
    const QString name = QString::fromUtf8(program.data(), static_cast<qsizetype>(program.size()));
    // An empty name counts as a failure without trying to start anything. Success means the
    // process was started, and says nothing of how it ends.
    return !name.isEmpty() && QProcess::startDetached(name, {});
}

} // namespace

bool UI_StartSiblingProgram(std::string_view program) {
    if (StartDetached(program)) {
        return true;
    }
    (void)ShowErrorMessage(kCannotStartMessage, std::string(program));
    return false;
}

bool UI_StartHintPad() {
    if (StartDetached(kHintPadProgram)) {
        return true;
    }
    // Without application services no box appears, and the false result is the one sign of the
    // failure.
    if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
        (void)services->ShowMessageBox(UT_MessageKind::Information,
                                       "Failed to start " + std::string(kHintPadProgram));
    }
    return false;
}
