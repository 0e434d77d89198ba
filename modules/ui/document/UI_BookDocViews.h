#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PageItemInterface;
class UI_PageItemBox;

// The hints with which the document tells its views what changed (the views decide what to
// redraw). Hint 0 and hints above 20 mean nothing.
namespace ui_hint {
inline constexpr int32_t kOleItemChanged = 1;
inline constexpr int32_t kPageChanged = 2; // current page, page mode, pages moved or laid out
inline constexpr int32_t kBoxChanged = 3;
inline constexpr int32_t kViewMode = 4; // view mode or outline flag; a box made current
inline constexpr int32_t kPageContent = 5;
inline constexpr int32_t kPageList = 6; // page count or page list
inline constexpr int32_t kTextLaidOut = 7;
inline constexpr int32_t kBookOpened = 8;
inline constexpr int32_t kCleared = 9;
inline constexpr int32_t kWorkspaceItems = 10;
inline constexpr int32_t kItemToBeDeleted = 11; // an edit in place on the item ends first
inline constexpr int32_t kHover = 12;
inline constexpr int32_t kGuidesRebuilt = 13;
inline constexpr int32_t kGuideChanged = 14;
inline constexpr int32_t kDisplayFlags = 16; // render option, detail, printable area
inline constexpr int32_t kToolMode = 17;
inline constexpr int32_t kAboutToClear = 18;
inline constexpr int32_t kPageItems = 19;
inline constexpr int32_t kItemDeleted = 20;
} // namespace ui_hint

// A view of the document: told of every change with a hint and, for some hints, an object
// (the document itself, a box, an item).
class UI_DocumentView {
public:
    virtual ~UI_DocumentView();
    virtual void OnUpdate(UI_DocumentView* sender, int32_t hint, const void* object) = 0;
};

// The process-wide modes fixed at start-up that change what the document does.
struct UI_DocumentModes {
    bool authoring = false;    // design authors: no undo of sections, outlines shown, titles
    bool presentation = false; // empty window titles
    bool lowMemory = false;    // physical memory under the threshold: the page views keep less
};

// What the document asks of the main frame and the application around it. Every answer has a
// default, so a document with no frame (a test, a batch run) works; the defaults that ask a
// person go through the application services or the shared input dialogs.
class UI_BookDocFrame {
public:
    virtual ~UI_BookDocFrame();

    // Status pane 3: "Page %d of %d" (string 10001).
    virtual void ShowPagePosition(int32_t current, int32_t count);
    // The frame information bar shows the item, or nothing for null.
    virtual void ShowFrameInformation(PageItemInterface*) {}
    // The same for a page view's box, and the box's new geometry while it moves.
    virtual void ShowFrameInformation(const UI_PageItemBox*) {}
    virtual void UpdateFrameInformation(const UI_PageItemBox*) {}
    virtual void UpdateSpreadLayout() {}
    virtual void SetZoomMode(int32_t) {}
    virtual void RepaintMainWindow() {}
    virtual void ShowWaitCursor(bool) {}
    // A render task runs or waits.
    virtual bool IsBusy() const { return false; }
    // The text browser holds no unsaved sample text, or its question let the work go on.
    virtual bool IsTextBrowserClean() { return true; }
    virtual bool IsEditingTextInPlace() const { return false; }

    // The print server's connection: whether it is up, whether it still holds this program's
    // jobs, and letting them go.
    virtual bool PrintServerConnected() { return false; }
    virtual bool PrintServerHoldsJobs() { return false; }
    virtual void ReleasePrintJobs() {}

    // The file to save to: the chooser starts in the proposed path's folder with its name
    // filled in, offering the files of the filter ("Name (*.ext)"); nothing when cancelled.
    virtual std::optional<std::string> ChooseSavePath(const std::string& proposed,
                                                      std::string_view extension,
                                                      std::string_view filter);
    // The book was saved into the file and lives there from now on: the window's title and
    // the recent books follow it.
    virtual void BookSavedAs(const std::string&) {}
    // One of the names (caption string 10006, prompt 10007); nothing when cancelled.
    virtual std::optional<std::string> ChooseSectionName(const std::vector<std::string>& names);
    // A line of text under a caption and a prompt (numbered strings); nothing when cancelled.
    virtual std::optional<std::string> AskText(uint32_t captionId, uint32_t promptId,
                                               const std::string& initial);
    // The book's modified flag turned: a change made in any window, or a save. The commands
    // that follow the flag (Save) are shown anew.
    virtual void ModifiedChanged() {}
    // The style inspector (command 32919) and the image style of the selected item (33007).
    virtual void OpenStyleInspector() {}
    virtual void OpenImageStyle(PageItemInterface&) {}
    // The style sheet of the item's own style (command 33101).
    virtual void EditItemProperties(PageItemInterface&) {}
};
