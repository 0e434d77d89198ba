#pragma once

#include "ui/document/UI_BoxCommandHost.h"
#include "ui/document/UI_BoxList.h"
#include "ui/views/UI_BandCacheShelf.h"
#include "ui/views/UI_ScreenImages.h"
#include "ui/views/UI_ZoomView.h"

#include "Utility/UT_IntRect.h"
#include "Utility/UT_TypedError.h"
#include "WindowsUtility/WU_PasteFormat.h"
#include "WindowsUtility/WU_Raster.h"
#include "rd/BackgroundRenderTask.h"
#include "rd/RasterTarget.h"
#include "rd/RenderMarks.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CombinationTable;
class EmbeddedObject;
class FrameNode;
class QMimeData;
class QPainter;
class UI_BoxGeometryUndoCommand;
class UI_BoxTracker;
class UI_DropAcceptor;
class UI_Guide;
class UT_Guid;
struct RealPoint;
class UI_PageItemBox;
class UI_ViewDocument;
class UT_JobQueue;
class UT_ProgressSink;
class WU_BitmapCache;
class WU_DeviceContext;

// The boxes a page view draws, in drawing order: the document fills and empties the list.
using UI_PageViewBoxes = UI_BoxMembers;

// The view in which the user sees one page of the book. Tool mode 0 shows only the outlines of
// the page's boxes over the window colour, kept in an off-screen image; tool modes 1 and 2 show
// the page as the engine renders it, band by band, into a bitmap cache through render tasks
// (direct engine calls in mode 2, engine script in mode 1).
//
// A paint never renders: it copies the cached image and draws the overlays (box outlines and
// the selection) over it. When the view is marked for rendering, the paint posts the render,
// which runs right after it on the same thread; the rendered bands reach the window through
// update(rect), and the paint that follows the finished render draws the overlays again.
class UI_PageView : public UI_ZoomView, public RenderViewWindow, public UI_BoxCommandHost {
public:
    // Rows the renderer renders between two looks at waiting input.
    static constexpr int32_t kRenderBandRows = 256;
    // Builds the render task for a copy of the view's raster target.
    using TaskFactory = std::function<std::unique_ptr<UT_BackgroundTask>(
        UI_PageView& view, const RasterTarget& target, bool invalidateWhenDone)>;

    // The document and the render queue are borrowed and outlive the view.
    UI_PageView(int viewNumber, UI_ViewDocument& document, UT_JobQueue& renderQueue,
                QWidget* parent = nullptr);
    ~UI_PageView() override;

    int32_t GetViewNumber() const override { return viewNumber_; }
    QWidget* CommandWindow() override { return this; }

    // What the view shows: whether it has a page (a view without one shows its background
    // only and is disabled), the page's frame tree for rendering (null renders nothing) and the
    // combination table the renderer uses.
    void SetPage(bool hasPage, std::function<std::unique_ptr<FrameNode>()> frameTree,
                 const CombinationTable* combinations);
    bool HasPage() const { return hasPage_; }
    // The page's boxes: the document makes them again from the page whenever the page or its
    // items change (the hints that load the page); a test may arrange them by hand.
    UI_BoxList& BoxList() { return boxes_; }
    UI_PageViewBoxes& Boxes() { return boxes_.MutableBoxes(); }

    // 0: outlines only; 1: engine script; 2: direct engine calls. Takes effect with hint 17.
    void SetToolMode(int mode) { toolMode_ = mode; }
    int GetToolMode() const { return toolMode_; }
    // The document's outline flag: every editable box shows its outline, not only the
    // selected one.
    void SetOutlines(bool on) { outlines_ = on; }
    void SetSelectedBox(UI_PageItemBox* box) { selected_ = box; }
    UI_PageItemBox* GetSelectedBox() const { return selected_; }
    void SetProgressSink(UT_ProgressSink* sink) { progress_ = sink; }
    // Tests replace the render tasks with their own.
    void SetTaskFactory(TaskFactory factory) { taskFactory_ = std::move(factory); }
    void SetDisplayOption(int on);
    void SetDisplayQuality(int quality);

    // The document's update hints (the hint table of the view).
    void OnUpdate(int32_t hint, UI_PageItemBox* box);
    // Marks a rectangle (device pixels; none: the whole view) for repainting and, in tool
    // modes 1 and 2, for rendering; cancels the view's pending render tasks. Does not mark
    // the view: the hints that need a render do.
    void Invalidate(const std::optional<UT_IntRect>& rect);
    // The same for a frame whose story was laid out again: while nothing else waits to be
    // rendered, the render leaves out every part of it that looks as before.
    void InvalidateRelaidOut(const UT_IntRect& rect);
    // Drops and rebuilds the off-screen image or the bitmap cache for the client size and the
    // tool mode.
    void RecreateOffscreen();
    // Whether a resize left the cache to be made by the next render (the last picture shows
    // stretched until then).
    bool CacheDeferred() const { return cacheDeferred_; }
    // Queues the render of the raster target's pending rectangle, a first task for `clip`
    // when it is less than a quarter of it, and runs the queue.
    UT_TypedError QueueRender(const UT_IntRect& clip);
    // For work dispatched between two bands of a render that must not run inside one (it may
    // open a dialog, or empty or replace the book): while `queue` runs a render, posts `work` to
    // `context`, to run once the render has unwound, stops the page views' renders (unless they
    // are stopping already; each is taken up again at its next paint) and answers true. False,
    // doing nothing, when no render runs.
    static bool RunAfterRender(UT_JobQueue& queue, QObject& context, std::function<void()> work);

    // Whether the view is still to be rendered: marked, or its render posted, queued or running.
    bool IsMarked() const;
    void Mark() { marked_ = true; }
    bool OverlaysDrawn() const { return overlaysDrawn_; }
    const RasterTarget& Target() const { return target_; }
    // What the picture was last rendered from, and what a re-render after an edit kept to.
    const RenderMarks& Marks() const { return renderMarks_; }
    const WU_BitmapCache* Cache() const { return cache_.get(); }
    const QImage& Offscreen() const { return offscreen_; }
    // Whether a render is posted to run after the current paint.
    bool RenderPosted() const { return renderPosted_; }
    // The render a paint posted, run now (tests; the event loop runs it otherwise).
    void RunPostedRender();

    // Editing. The view modes: 0 select, 1 create a text frame, 3 create an image frame,
    // 6 move and resize, 12 zoom to a rectangle.
    void SetViewMode(int mode);
    int GetViewMode() const { return viewMode_; }
    // Makes a new frame for view mode 1 or 3, inserted into the page and the box list; null
    // when the page refuses it.
    using FrameMaker = std::function<UI_PageItemBox*(int viewMode)>;
    // Takes a box out of the page and the box list, deleting it.
    using BoxRemover = std::function<void(UI_PageItemBox*)>;
    // The rectangle (device pixels) the user dragged in view mode 12.
    using ZoomHandler = std::function<void(const UT_IntRect&, int viewNumber)>;
    void SetFrameMaker(FrameMaker maker) { frameMaker_ = std::move(maker); }
    void SetBoxRemover(BoxRemover remover) { boxRemover_ = std::move(remover); }
    void SetZoomHandler(ZoomHandler handler) { zoomHandler_ = std::move(handler); }
    // The page shown, as the undo commands record it.
    void SetPageNumber(int32_t page) { pageNumber_ = page; }
    int32_t PageNumber() const { return pageNumber_; }
    std::vector<std::unique_ptr<UI_Guide>>& Guides() { return guides_; }

    // Selects the box (null: none) and tells every view with hint 4; unless forced, nothing
    // happens when it is already selected.
    void SelectBox(UI_PageItemBox* box, bool force);
    UI_PageItemBox* BoxAt(const QPoint& point);
    UI_PageItemBox* FindBoxByGuid(const UT_Guid& guid) const;
    // The frame box whose picture is the embedded object; null when none shows it.
    UI_PageItemBox* FindBoxShowing(const EmbeddedObject& object);
    RealPoint PointToDoc(const QPoint& point);
    // Where the box lies in the viewport: device pixels, y down, normalised.
    UT_IntRect DeviceRectOf(UI_PageItemBox& box);
    // The view whose box list holds the item, among the page views that exist; null for none.
    static UI_PageView* FindViewOfItem(const UT_Guid& guid);
    bool IsTracking() const;
    // Help: the topic of the selected frame (18 image frame, 19 text frame) when the point, or
    // for the command help any point, lies on it; 16, the page, otherwise.
    int HelpContextAt(const QPoint& point);
    int CommandHelpContext() const;

    // Multiple selection, hover, box commands and the drawing of the document's display flags.
    // The selection the view edits: the document's, or the view's own while it keeps none.
    UI_BoxSelection& Selection() const;
    // Ctrl clicks in authoring mode toggle boxes in the multiple selection.
    void ToggleBoxInSelection(UI_PageItemBox* box);
    bool IsMultiSelectClick(Qt::KeyboardModifiers modifiers) const;
    // The box under the pointer becomes the document's edited box, highlighted in this view.
    void SetHoverBox(UI_PageItemBox* box, bool force);
    // The selected frame's double-click command (0, -2 with Ctrl, -5 with Shift); a box that
    // handles it is then edited in place. The box's answer, 0 without a selected frame.
    int RunBoxCommand(int code);
    void StopBoxEditing();
    // Whether the box edited in place still edits; forgets it when not.
    bool IsEditing();
    bool HasFrameBoxHelp() const;
    // Help on the view: the topic given, or with none (0) the selected frame's or the page's.
    bool ShowCommandHelp(uint32_t context);
    // Drags a copy of a box out of the page (Alt in authoring mode); true when the drop moved
    // it, so the box leaves this page.
    using BoxDragger = std::function<bool(UI_PageItemBox& copy)>;
    void SetBoxDragger(BoxDragger dragger) { boxDragger_ = std::move(dragger); }
    // How a box's tracker is drawn: UI_TrackerStyle bits by the box's kind, the selection and
    // the view mode.
    int TrackerStyle(const UI_PageItemBox& box) const;
    // The part of the client area inside the parent window (device pixels); empty when none.
    UT_IntRect GetVisibleRect() const;
    // The hover timer runs (the id it was started with, 0 for none).
    int HoverTimerId() const { return hoverTimer_.isActive() ? hoverId_ : 0; }

    // Clipboard and drops. The main window routes its Edit commands to the active page view;
    // data dropped on the view lands in the frame under the pointer, as a new box of the page,
    // or opens a book. Other programs' objects are not taken.
    // Puts a box into the page the view shows: the page takes its item and the box joins the
    // view's list; false, the caller keeping the box, when the page refuses it.
    using BoxInserter = std::function<bool(std::unique_ptr<UI_PageItemBox>& box)>;
    void SetBoxInserter(BoxInserter inserter) { boxInserter_ = std::move(inserter); }
    // Opens a dropped book file; false when it did not open.
    using BookOpener = std::function<bool(const std::string& path)>;
    void SetBookOpener(BookOpener opener) { bookOpener_ = std::move(opener); }
    // The Edit commands. `keys` are the modifiers held when the command ran: in authoring mode
    // Alt copies or cuts the selected box itself, otherwise a frame's content.
    bool HasSelection() const { return selected_ != nullptr; }
    void CopySelection(Qt::KeyboardModifiers keys);
    void CutSelection(Qt::KeyboardModifiers keys);
    bool CanPaste() const;
    void Paste();
    // Paste Special is offered while the clipboard holds a format the selected frame or the
    // page takes; it asks which of them to paste and pastes that one alone, as a drop that
    // moves the content would.
    bool CanPasteSpecial() const;
    bool IsImageFrameSelected() const;
    void PasteSpecial();
    // The paste formats of the selected frame's drop part and of the page that the data holds.
    std::vector<WU_PasteFormat> PasteSpecialFormats(const QMimeData& data) const;
    // A file dropped at a client point: the frame under it that imports files of its kind
    // takes it with an undo step; a frame there that cannot is handed it all the same, so that
    // it tells the person why; with no frame the selection is cleared. False when no frame took
    // it.
    bool DropFilesAt(const QPoint& point, const std::string& path);
    // What a drag over the view carries: nothing, a book file, text, an image, a page item box,
    // or files of a kind no frame takes (dropped on a frame, which then says so).
    enum DropKind : int {
        kDropNone = 0,
        kDropBook = 1,
        kDropText = 2,
        kDropImage = 3,
        kDropBox = 4,
        kDropFile = 5
    };
    static DropKind ClassifyDrop(const QMimeData& data);
    // The effect the keys give a drag of that kind: a book file always opens (move); Ctrl and
    // Shift together refuse, Ctrl copies, anything else moves. A drag that names files never
    // moves them, whatever this says: the drop answers copy instead.
    static Qt::DropAction DragEffect(DropKind kind, Qt::KeyboardModifiers keys);
    // The frame box under the client point whose drop part takes the data; null for none.
    UI_PageItemBox* FindDropFrameBox(const QPoint& point, const QMimeData& data);
    // The view's own drop part: a page item box of one of the program's own drags, or of the
    // clipboard, becomes a new box of the page (always a fresh copy: the dragged or copied box
    // stays with its source). False when the data holds none or the page refuses it.
    bool CanAcceptBox(const QMimeData& data) const;
    bool AcceptBox(const QMimeData& data, Qt::DropAction effect, const std::string& undoName);
    // A fresh copy of the box put on the page, its frame back in its story, selected; null
    // when the page refused it. A paste and its redo place boxes this way.
    UI_PageItemBox* PlaceCopyOf(const UI_PageItemBox& box);
    // Takes a box of this view off the page (the undo of a paste), ending its editing first.
    void TakeOffBox(UI_PageItemBox& box);
    // The live page view of that number showing the page (as SetPageNumber gave it); null
    // for none.
    static UI_PageView* FindViewShowing(int32_t page, int32_t viewNumber);
    // Drags a copy of a box out of the page, as the Alt drag does; true when the drop moved it.
    bool DragBoxCopy(UI_PageItemBox& copy);

    // RenderViewWindow: rows flushed into the cache reach the window by update(rect).
    WU_RasterTarget* GetDC() override;
    void ReleaseDC(WU_RasterTarget* dc) override;
    void InvalidateWithoutErase() override;
    // The page's frame tree as the view shows it now, and the book's combination table.
    std::unique_ptr<FrameNode> RenderedFrameTree() override;
    const CombinationTable* RenderedCombinations() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab steps through the page's boxes: it never takes the focus on to the next control.
    bool focusNextPrevChild(bool next) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Multiple selection, hover, box commands and the drawing of the display flags.
    void MoveSelectedBox(Qt::KeyboardModifiers modifiers);
    // The selected box's double-click command, run once no render runs.
    void RunDoubleClickCommand(int code);
    // Stops the view's render, running or waiting, for work that may not run inside one; what it
    // had still to render is rendered at the next paint, which this asks for.
    void PostponeRender();
    // The same for every page view.
    static void PostponeAllRenders();
    // A client point kept inside the client area and, with the grid on, put on the grid.
    QPoint SnapClientPoint(const QPoint& point);
    // The pointer's shape for the view mode, and over a tracker's handles in move mode.
    void UpdateCursor(const QPoint& point);
    void RestartHoverTimer(int id, const QPoint& point);
    void DrawTracker(QPainter& painter, UI_PageItemBox& box);
    void DrawPrintableArea(WU_DeviceContext& context);
    void DrawFlowLabel(QPainter& painter, UI_PageItemBox& box);
    // Every image frame of the page whose picture file cannot be read, marked as missing.
    void DrawMissingPictures(QPainter& painter);
    // The page, when a master it is drawn on is kept in a book file that is missing.
    void DrawMissingMasters(QPainter& painter);
    // The box's rectangle in device pixels, one pixel wider and taller to hold its border.
    UT_IntRect BoxDeviceRect(UI_PageItemBox& box);
    // In low memory the cache covers the visible part only: a paint that finds another part
    // visible grows it there and marks the view.
    void FollowVisibleRect();
    bool IsSelected(const UI_PageItemBox& box) const;
    // The cache as the screen takes it: rendered bands are converted once, when they arrive,
    // and every paint copies from here.
    QImage& ScreenImage();
    void CopyCache(QPainter& painter, const QRect& clip);
    void ShowBand(const UT_IntRect& destination, const WU_DibBand& band);
    // Asks for the repaint of the bands written since the last one.
    void ShowPendingBands();
    // The time bands of a render wait to be shown together: a frame at 60 Hz.
    static constexpr qint64 kBandShowMilliseconds = 16;
    QRect unshownBands_;
    // Since the task began or the bands were last shown.
    QElapsedTimer bandClock_;
    mutable UI_BoxSelection ownSelection_;
    UI_PageItemBox* editedInPlace_ = nullptr;
    BoxDragger boxDragger_;
    BoxInserter boxInserter_;
    BookOpener bookOpener_;
    DropKind dropKind_ = kDropNone;
    // The files of the drag as it came in: another program's data may no longer be readable
    // once it lets go.
    std::vector<std::string> dropFiles_;
    // Inserts a fresh copy of the box into the page; the copy, or null when none was made or
    // the page refused it.
    UI_PageItemBox* InsertCopyOf(const UI_PageItemBox& box);
    // Puts a copy of the selected box on the clipboard; false when it cannot be copied.
    bool CopySelectedBox();
    // Paste, with the effect the selected frame's drop part is handed.
    void PasteAs(Qt::DropAction effect);
    void PasteData(const QMimeData& data, Qt::DropAction effect);
    // The drop part of a frame box (every frame kind that takes content has one); null for
    // other boxes and for none.
    static UI_DropAcceptor* DropPartOf(UI_PageItemBox* box);
    // What a drag of the kind entered carries may do at the point, highlighting the frame
    // that would take it.
    Qt::DropAction DragOverEffect(const QMimeData& data, const QPoint& point,
                                  Qt::KeyboardModifiers keys, Qt::DropActions possible);
    // The first editable frame box under the client point whose drop part `takes`.
    UI_PageItemBox* FrameBoxAt(const QPoint& point,
                               const std::function<bool(const UI_DropAcceptor&)>& takes);
    // The first editable frame box under the client point with a drop part, whatever it takes.
    UI_PageItemBox* AnyDropFrameBoxAt(const QPoint& point);
    QBasicTimer hoverTimer_;
    int hoverId_ = 0;
    // Holds the memory of the screen images below, so it goes after them.
    UI_ScreenImages screenImages_;
    QImage shown_;
    // After a resize, until the render makes the cache: the picture last rendered, which
    // `shown_` shows stretched.
    QImage stretchedFrom_;
    // The part of `shown_` not stretched yet: a paint stretches what it shows, so a zoom step's
    // first picture waits on the visible part alone; the render stretches the rest before its
    // bands come, since a step before it ends stretches `shown_` again.
    QRegion unstretched_;
    void StretchShown(const QRegion& part);
    bool cacheDeferred_ = false;
    void DropOffscreen();
    // Makes the cache a resize left for the render; the stretched picture stays on the screen.
    void MakeDeferredCache();
    // Has the screen images make memory ready for the picture of the next zoom step in.
    void PrepareZoomIn();

    void MarkInvalid(const std::optional<UT_IntRect>& rect);
    std::unique_ptr<UT_BackgroundTask> MakeTask(const RasterTarget& target,
                                                bool invalidateWhenDone);
    void CancelOwnTasks();
    // Cancels the view's waiting render tasks and the render a paint posted.
    void DropRenders();
    void ClearOffscreen();
    void DrawOverlays(QPainter& painter, WU_DeviceContext& context);
    void DrawBoxOutline(WU_DeviceContext& context, UI_PageItemBox& box);
    UI_MappingContext PreparedContext();
    // The view leaves its view mode by itself; the document's follows.
    void ReturnToViewMode(int mode);
    void CreateFrame(const QPoint& point, bool proportional);
    void PressInMoveMode(const QPoint& point, Qt::KeyboardModifiers modifiers);
    // Tracks the selected box from `press` with `handle`, recording the undo of that name.
    void StartTracking(int handle, const QPoint& press, uint32_t undoName, bool proportional);
    void FinishTracking();
    // A cancelled create, move or resize leaves nothing behind: the box's geometry at the
    // press, no undo command, and no frame it had just made.
    void CancelTracking();
    void MoveByKey(int key, bool fine);
    void SelectNextBox();
    void DeleteSelectedBox();
    std::optional<UT_IntRect> ClientBounds();
    // Asks the document for the view's page, its boxes made again (`withBoxes`) and its guide
    // lines; false, changing nothing, when the document hands out no pages.
    bool LoadPage(bool withBoxes);

    class BandWindow;

    int viewNumber_;
    UI_ViewDocument& document_;
    UT_JobQueue& queue_;
    bool hasPage_ = false;
    std::function<std::unique_ptr<FrameNode>()> frameTree_;
    const CombinationTable* combinations_ = nullptr;
    UT_ProgressSink* progress_ = nullptr;
    UI_BoxList boxes_;
    // The page shown, as the document named it (compared, never followed).
    const void* shownPage_ = nullptr;
    // The book files holding masters of the page shown that are missing.
    std::vector<std::string> missingMasters_;
    UI_PageItemBox* selected_ = nullptr;
    int toolMode_ = 0;
    bool outlines_ = true;
    int displayProxies_ = 1;
    int displayQuality_ = 1;
    bool marked_ = true;
    bool overlaysDrawn_ = false;
    bool renderPosted_ = false;
    UT_IntRect postedClip_;
    // Counts the view's invalidations, so a render learns that one came while it ran.
    uint64_t invalidations_ = 0;
    // What the picture was rendered from, and whether only stories were laid out again since.
    RenderMarks renderMarks_;
    bool narrowToChanges_ = false;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    // Tool mode 0: the off-screen image and the part of it to clear at the next paint.
    QImage offscreen_;
    std::optional<UT_IntRect> invalidRect_;
    // Tool modes 1 and 2.
    std::unique_ptr<WU_BitmapCache> cache_;
    // The caches of the sizes shown before a zoom step, for the steps back.
    UI_BandCacheShelf shelvedCaches_;
    RasterTarget target_;
    std::unique_ptr<BandWindow> bandWindow_;
    TaskFactory taskFactory_;
    // Editing.
    int viewMode_ = 0;
    int previousViewMode_ = 0;
    int32_t pageNumber_ = 0;
    std::vector<std::unique_ptr<UI_Guide>> guides_;
    FrameMaker frameMaker_;
    BoxRemover boxRemover_;
    ZoomHandler zoomHandler_;
    std::unique_ptr<UI_BoxTracker> tracker_;
    UI_BoxGeometryUndoCommand* trackUndo_ = nullptr;
    UI_PageItemBox* createdBox_ = nullptr;
    // A press on a box in view mode 6 waits for the pointer to travel past the threshold.
    bool pendingMove_ = false;
    QPoint press_;
    bool pressProportional_ = false;
    // View mode 12: the rubber band's corners, device pixels.
    std::optional<QPoint> bandStart_;
    std::optional<QPoint> bandEnd_;
};
