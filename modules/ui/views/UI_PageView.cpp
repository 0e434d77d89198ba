#include "ui/views/UI_PageView.h"

#include "ui/document/UI_BoxTracker.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_Guide.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_MainFrameLayout.h"
#include "ui/kit/UI_ZoomTrace.h"
#include "ui/views/UI_WindowSystemSync.h"

#include "Book/Frames/FrameNode.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Graphic/EmbeddedObject.h"
#include "Graphic/Image.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "WindowsUtility/WU_BitmapCache.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "widgets/QtConversions.h"
#include "widgets/WU_QtPainterSurface.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <array>
#include <cstdlib>
#include <new>

namespace {

int64_t Area(const UT_IntRect& rect) {
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    return width > 0 && height > 0 ? width * height : 0;
}

using wq::ToQRect;

UT_IntRect FromQRect(const QRect& rect) {
    return UT_IntRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

// Status texts while the off-screen image is drawn, and after.
constexpr uint32_t kDrawingMessage = 10022;
constexpr uint32_t kReadyMessage = 10018;
// Numbered messages: no memory for the view's picture, and none for its cache of rendered bands.
constexpr uint32_t kViewMemoryMessage = 15058;
constexpr uint32_t kCacheMemoryMessage = 15059;

bool IsCode(const UT_TypedError& status, UT_UtilityError::Number number) {
    return status.GetType() == UT_UtilityError(number).GetType();
}

// The page views that exist, so an undo finds the view of its item whichever has the focus.
std::vector<UI_PageView*>& LiveViews() {
    static std::vector<UI_PageView*> views;
    return views;
}

} // namespace

// The window as the render tasks see it: each band flushed into the cache is shown by
// repainting its rectangle, which copies it from the cache.
class UI_PageView::BandWindow : public WU_RasterTarget {
public:
    explicit BandWindow(UI_PageView& view) : view_(view) {}
    void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) override {
        view_.ShowBand(destination, band);
    }

private:
    UI_PageView& view_;
};

UI_PageView::UI_PageView(int viewNumber, UI_ViewDocument& document, UT_JobQueue& renderQueue,
                         QWidget* parent)
    : UI_ZoomView(parent), viewNumber_(viewNumber), document_(document), queue_(renderQueue),
      bandWindow_(std::make_unique<BandWindow>(*this)) {
    setObjectName(QStringLiteral("UI_PageView"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button pressed drive the hover highlight.
    viewport()->setMouseTracking(true);
    setEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    LiveViews().push_back(this);
}

UI_PageView::~UI_PageView() {
    std::erase(LiveViews(), this);
    queue_.CancelJobsOf(this);
}

UI_PageView* UI_PageView::FindViewOfItem(const UT_Guid& guid) {
    for (UI_PageView* view : LiveViews()) {
        if (view->FindBoxByGuid(guid) != nullptr) {
            return view;
        }
    }
    return nullptr;
}

UI_PageView* UI_PageView::FindViewShowing(int32_t page, int32_t viewNumber) {
    for (UI_PageView* view : LiveViews()) {
        if (view->pageNumber_ == page && view->viewNumber_ == viewNumber && view->HasPage()) {
            return view;
        }
    }
    return nullptr;
}

UI_PageItemBox* UI_PageView::FindBoxShowing(const EmbeddedObject& object) {
    UI_BoxIterator walk(boxes_, UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        const auto* frame = dynamic_cast<FrameItemInterface*>(&box->Item());
        const ArticleFlowEntryInterface* content =
            frame != nullptr ? frame->GetArticleFlow() : nullptr;
        const Image* image = content != nullptr ? content->GetImage() : nullptr;
        if (image != nullptr && image->EmbeddedItem() == static_cast<const void*>(&object)) {
            return box;
        }
    }
    return nullptr;
}

void UI_PageView::SetPage(bool hasPage, std::function<std::unique_ptr<FrameNode>()> frameTree,
                          const CombinationTable* combinations) {
    hasPage_ = hasPage;
    frameTree_ = std::move(frameTree);
    combinations_ = combinations;
    setEnabled(hasPage);
}

bool UI_PageView::LoadPage(bool withBoxes) {
    // The boxes are made again: a drag on one of them ends here, as Escape ends it, and an edit
    // in place ends, before the box they use goes (a browser or an undo can turn the page while
    // the mouse button is down or a frame is edited).
    if (withBoxes) {
        if (IsTracking()) {
            CancelTracking();
        }
        StopBoxEditing();
    }
    const std::optional<UI_ViewPage> page =
        document_.LoadPage(viewNumber_, withBoxes ? &boxes_ : nullptr, &guides_, GetViewMapping());
    if (!page) {
        return false;
    }
    if (withBoxes) {
        // The old boxes are gone: the selection is this page's box of the selected item.
        selected_ =
            UI_FindBoxOfItem(boxes_, document_.GetSelectedItem(), document_.BoxFilterMode());
    }
    shownPage_ = page->page;
    missingMasters_ = page->missingMasters;
    SetPage(page->page != nullptr, page->frameTree, page->combinations);
    return true;
}

void UI_PageView::SetDisplayOption(int on) {
    if (on != displayProxies_) {
        displayProxies_ = on;
        OnUpdate(5, nullptr);
    }
}

void UI_PageView::SetDisplayQuality(int quality) {
    if (quality != displayQuality_) {
        displayQuality_ = quality;
        OnUpdate(5, nullptr);
    }
}

UI_MappingContext UI_PageView::PreparedContext() {
    UI_MappingContext context = ScreenContext();
    OnPrepareDC(context);
    // The logical origin is the bottom-left corner of the client area; y grows upward.
    context.SetViewportOrg(0, clientHeight_);
    return context;
}

void UI_PageView::resizeEvent(QResizeEvent* event) {
    UI_ZoomView::resizeEvent(event);
    // A resize stops every view's render: their rectangles no longer hold.
    queue_.Clear();
    // A view without a size took no hints: at its first size it loads its page.
    const bool sizedNow = (clientWidth_ < 1 || clientHeight_ < 1) && viewport()->width() > 0 &&
                          viewport()->height() > 0;
    clientWidth_ = viewport()->width();
    clientHeight_ = viewport()->height();
    if (toolMode_ == 0) {
        RecreateOffscreen();
    } else {
        // A zoom resizes the view to the page at the new scale. Until the render at that scale
        // arrives, the page's last picture shows stretched to it: the first picture waits on
        // the stretch alone, not on the new cache, which the render makes. Steps that come
        // before a render stretch the picture last rendered, not a stretched one.
        QImage last = stretchedFrom_.isNull() ? std::move(shown_) : std::move(stretchedFrom_);
        DropOffscreen();
        cacheDeferred_ = clientWidth_ >= 1 && clientHeight_ >= 1;
        if (!last.isNull() && cacheDeferred_) {
            shown_ = screenImages_.Take(clientWidth_ + 1, clientHeight_ + 1, last);
            unstretched_ = shown_.isNull() ? QRegion() : QRegion(shown_.rect());
            stretchedFrom_ = std::move(last);
        }
    }
    OnUpdate(sizedNow ? 2 : 5, nullptr);
}

void UI_PageView::DropOffscreen() {
    ++invalidations_;
    renderMarks_.Forget();
    narrowToChanges_ = false;
    offscreen_ = QImage();
    shown_ = QImage();
    stretchedFrom_ = QImage();
    unstretched_ = QRegion();
    cacheDeferred_ = false;
    invalidRect_.reset();
    target_ = RasterTarget();
    shelvedCaches_.Put(std::move(cache_));
}

void UI_PageView::MakeDeferredCache() {
    if (!cacheDeferred_) {
        return;
    }
    // The bands of the render replace the stretched picture as they arrive.
    StretchShown(unstretched_);
    QImage stretched = std::move(shown_);
    RecreateOffscreen();
    shown_ = std::move(stretched);
}

void UI_PageView::RecreateOffscreen() {
    DropOffscreen();
    if (clientWidth_ < 1 || clientHeight_ < 1) {
        return;
    }
    if (toolMode_ == 0) {
        offscreen_ = QImage(clientWidth_, clientHeight_, QImage::Format_RGB32);
        if (offscreen_.isNull()) {
            (void)ShowErrorMessage(kViewMemoryMessage);
            return;
        }
        offscreen_.fill(palette().color(QPalette::Base));
        return;
    }
    const UT_IntRect whole{0, 0, clientWidth_ + 1, clientHeight_ + 1};
    // Short of memory, the cache keeps fewer bits a pixel and only the visible part; else it
    // keeps the renderer's own pixel form, so rows go in and out without conversion.
    const bool low = document_.IsLowMemory();
    if (low) {
        shelvedCaches_.Empty();
    }
    try {
        cache_ = low ? std::make_unique<WU_BitmapCache>(whole, GetVisibleRect(), 8)
                     : shelvedCaches_.Take(whole);
    } catch (const std::bad_alloc&) {
        // The view stays without a picture (its background shows) until its next size; an
        // exception would end the program from inside the window system's event.
        cache_.reset();
        (void)ShowErrorMessage(kCacheMemoryMessage);
        return;
    }
    target_.SetSource(cache_.get());
    target_.SetDisplayQuality(displayQuality_);
}

void UI_PageView::Invalidate(const std::optional<UT_IntRect>& rect) {
    if (document_.IsRepaintSuppressed()) {
        return;
    }
    // A change other than a story's new lines: the page's marks need not show where it lies.
    narrowToChanges_ = false;
    if (rect) {
        renderMarks_.Forget();
    }
    MarkInvalid(rect);
}

void UI_PageView::InvalidateRelaidOut(const UT_IntRect& rect) {
    if (document_.IsRepaintSuppressed()) {
        return;
    }
    // A cache still to be made is pending whole.
    const bool onlyLines =
        narrowToChanges_ || (Area(target_.GetImageRect()) == 0 && !cacheDeferred_);
    MarkInvalid(rect);
    narrowToChanges_ = onlyLines;
}

void UI_PageView::MarkInvalid(const std::optional<UT_IntRect>& rect) {
    ++invalidations_;
    if (rect) {
        viewport()->update(ToQRect(*rect));
        if (toolMode_ != 0) {
            target_.AddUpdateRect(*rect);
        } else if (invalidRect_) {
            invalidRect_->left = std::min(invalidRect_->left, rect->left);
            invalidRect_->top = std::min(invalidRect_->top, rect->top);
            invalidRect_->right = std::max(invalidRect_->right, rect->right);
            invalidRect_->bottom = std::max(invalidRect_->bottom, rect->bottom);
        } else {
            invalidRect_ = *rect;
        }
    } else {
        viewport()->update();
        if (toolMode_ != 0) {
            target_.UpdateFromSource();
        } else {
            invalidRect_.reset();
        }
    }
    CancelOwnTasks();
}

void UI_PageView::CancelOwnTasks() {
    queue_.CancelJobsOf(this);
}

void UI_PageView::ClearOffscreen() {
    if (offscreen_.isNull()) {
        return;
    }
    QPainter painter(&offscreen_);
    const QRect area = invalidRect_ ? ToQRect(*invalidRect_) : offscreen_.rect();
    ShowStatusMessage(kDrawingMessage);
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    painter.fillRect(area, palette().color(QPalette::Base));
    if (cursor) {
        QApplication::restoreOverrideCursor();
    }
    ShowStatusMessage(kReadyMessage);
}

void UI_PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    if (!hasPage_) {
        painter.fillRect(clip, palette().color(QPalette::Button));
        return;
    }
    const bool scrolling = document_.IsScrolling();
    if (document_.IsLowMemory() && !scrolling) {
        FollowVisibleRect();
    }
    if (toolMode_ == 0) {
        if (marked_ && !scrolling) {
            marked_ = false;
            ClearOffscreen();
        }
        if (!offscreen_.isNull()) {
            painter.drawImage(clip, offscreen_, clip);
        }
        invalidRect_.reset();
    } else {
        CopyCache(painter, clip);
        if (marked_ && !scrolling) {
            // The render runs after this paint, never inside it.
            marked_ = false;
            if (!renderPosted_) {
                renderPosted_ = true;
                postedClip_ = FromQRect(clip);
                QMetaObject::invokeMethod(
                    this, [this] { RunPostedRender(); }, Qt::QueuedConnection);
            } else {
                const UT_IntRect more = FromQRect(clip);
                postedClip_ = UT_IntRect{std::min(postedClip_.left, more.left),
                                         std::min(postedClip_.top, more.top),
                                         std::max(postedClip_.right, more.right),
                                         std::max(postedClip_.bottom, more.bottom)};
            }
        }
    }
    UI_MappingContext mapping = PreparedContext();
    WU_QtPainterSurface surface(painter);
    WU_DeviceContext context(mapping.Metrics(), &surface);
    DrawOverlays(painter, context);
    if (bandStart_ && bandEnd_) {
        // The zoom rectangle being dragged, drawn with each paint over the cached page (no
        // inverting pen: the page under it is copied again, not drawn over twice).
        const UT_IntPoint a = mapping.DPtoLP(UT_IntPoint{bandStart_->x(), bandStart_->y()});
        const UT_IntPoint b = mapping.DPtoLP(UT_IntPoint{bandEnd_->x(), bandEnd_->y()});
        const std::array<UT_IntPoint, 5> band{a, UT_IntPoint{b.x, a.y}, b, UT_IntPoint{a.x, b.y},
                                              a};
        context.SetPen(WU_Pen{WU_PenStyle::Dot, 0.0, UT_Colour{}});
        context.Polyline(band);
    }
    overlaysDrawn_ = !renderPosted_;
    if (cacheDeferred_) {
        ui_zoom_trace::Mark("view-painted");
    }
}

void UI_PageView::RunPostedRender() {
    if (!renderPosted_) {
        return;
    }
    renderPosted_ = false;
    if (cacheDeferred_) {
        // A zoom step's stretched picture was painted: the render, on every core, waits until
        // the window system has it, so that the picture is not held back behind the render.
        UI_AwaitWindowSystem();
    }
    ui_zoom_trace::Mark("render");
    (void)QueueRender(postedClip_);
    ui_zoom_trace::Mark("rendered");
    // Each band the render showed was repainted with the overlays over it; the rest of the
    // view is as the paint that posted the render left it.
}

UT_TypedError UI_PageView::QueueRender(const UT_IntRect& clip) {
    MakeDeferredCache();
    const UT_IntRect pending = target_.GetImageRect();
    if (Area(pending) == 0) {
        return UT_TypedError::Ok();
    }
    CancelOwnTasks();
    RasterTarget full = target_;
    full.SetJobQueue(&queue_);
    const UI_MappingContext mapping = PreparedContext();
    WU_DeviceContext context(mapping.Metrics());
    float x = 0;
    float y = 0;
    if (context.ComputeUnitScale(GetViewMapping(), x, y).IsOk()) {
        full.SetScale(std::abs(y), std::abs(x));
    }
    full.SetDisplayQuality(displayQuality_);
    // Input is handled between bands: a band is a short wait, and a zoom or an edit that comes
    // meanwhile stops the render at the next one.
    full.SetBandRows(kRenderBandRows);
    const UT_IntRect exposed = IntersectIntRects(clip, pending);
    const int64_t exposedArea = Area(exposed);
    // A small exposed part is rendered first, so it shows before the whole pending area.
    if (!document_.IsLowMemory() && exposedArea > 0 && exposedArea < Area(pending) / 4) {
        RasterTarget first = full;
        first.ClearRect();
        first.AddUpdateRect(exposed);
        first.SetMarks(&renderMarks_, false);
        queue_.Add(MakeTask(first, false));
    }
    // After a re-layout alone only the objects that changed are rendered again.
    full.SetMarks(&renderMarks_, narrowToChanges_);
    const bool nested = queue_.IsBusy();
    queue_.Add(MakeTask(full, nested));
    const uint64_t asked = invalidations_;
    // The commands that wait for rendering grey while it runs, and come back when it ends.
    document_.UpdateCommandUI();
    const UT_TypedError status = queue_.RunAll();
    document_.UpdateCommandUI();
    if (asked != invalidations_) {
        // The view was invalidated while the render ran (a zoom, a newer edit, handled from its
        // event pump): what is pending now is that change's, for the render it posted.
        return status;
    }
    if (nested && IsCode(status, UT_UtilityError::Busy)) {
        // Called from the event pump of a running render: the tasks just queued run after it in
        // the same run of the queue, hold what was pending, and repaint the view when done.
        // Marked again, the view would have the paint of their first band queue them once more,
        // stopping them, for ever.
        target_.ClearRect();
        return status;
    }
    if (IsCode(status, UT_UtilityError::Busy) || IsCode(status, UT_UtilityError::RenderFailed)) {
        // A render already runs (this came from its event pump) or stopped without a message:
        // the next paint tries again.
        marked_ = true;
    } else if (status.IsOk()) {
        target_.ClearRect();
        narrowToChanges_ = false;
        PrepareZoomIn();
    } else {
        target_.ClearRect();
        narrowToChanges_ = false;
        marked_ = false;
        CancelOwnTasks();
    }
    return status;
}

bool UI_PageView::IsMarked() const {
    return marked_ || renderPosted_ || queue_.HasJobsOf(this);
}

void UI_PageView::PostponeAllRenders() {
    for (UI_PageView* view : LiveViews()) {
        view->PostponeRender();
    }
}

bool UI_PageView::RunAfterRender(UT_JobQueue& queue, QObject& context, std::function<void()> work) {
    if (!queue.IsBusy()) {
        return false;
    }
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
    if (!queue.IsStopping()) {
        PostponeAllRenders();
    }
    return true;
}

void UI_PageView::PostponeRender() {
    const UT_BackgroundTask* running = queue_.GetCurrentTask();
    const bool rendering = running != nullptr && running->GetOwner() == this;
    if (queue_.CancelJobsOf(this) == 0 && !rendering) {
        return;
    }
    // Counted as a change, so the stopped render leaves what is pending alone; the tasks that
    // held it are gone, so the whole view is rendered again.
    ++invalidations_;
    target_.UpdateFromSource();
    marked_ = true;
    viewport()->update();
}

void UI_PageView::PrepareZoomIn() {
    // The picture of a zoom step in: its memory is made ready while the person looks at this
    // one, so that the stretch shown first at the new size does not wait for it.
    const int zoom = GetZoomPercent();
    if (zoom <= 0 || shown_.isNull()) {
        return;
    }
    const auto grown = [zoom](int pixels) {
        return static_cast<int>(int64_t{pixels} * (zoom + kZoomStep) / zoom) + 1;
    };
    screenImages_.Prepare(grown(clientWidth_ + 1), grown(clientHeight_ + 1), shown_);
}

std::unique_ptr<UT_BackgroundTask> UI_PageView::MakeTask(const RasterTarget& target,
                                                         bool invalidateWhenDone) {
    std::unique_ptr<UT_BackgroundTask> task;
    if (taskFactory_) {
        task = taskFactory_(*this, target, invalidateWhenDone);
    } else {
        auto render = std::make_unique<BackgroundRenderTask>(
            target, this, displayProxies_, toolMode_ == 2, GetViewMapping(), progress_);
        render->SetInvalidateWhenDone(invalidateWhenDone);
        task = std::move(render);
    }
    task->SetOwner(this);
    return task;
}

WU_RasterTarget* UI_PageView::GetDC() {
    bandClock_.start();
    return bandWindow_.get();
}

void UI_PageView::ReleaseDC(WU_RasterTarget*) {
    // The task ends (done, stopped or failed): what it drew is shown.
    ShowPendingBands();
}

void UI_PageView::InvalidateWithoutErase() {
    viewport()->update();
}

std::unique_ptr<FrameNode> UI_PageView::RenderedFrameTree() {
    return hasPage_ && frameTree_ ? frameTree_() : nullptr;
}

const CombinationTable* UI_PageView::RenderedCombinations() {
    return hasPage_ ? combinations_ : nullptr;
}

void UI_PageView::DropRenders() {
    CancelOwnTasks();
    renderPosted_ = false;
}

UT_IntRect UI_PageView::BoxDeviceRect(UI_PageItemBox& box) {
    // With its right and bottom edges, which the outline is drawn on.
    UT_IntRect device = DeviceRectOf(box);
    device.right += 1;
    device.bottom += 1;
    return device;
}

void UI_PageView::OnUpdate(int32_t hint, UI_PageItemBox* box) {
    if (hint == 11) {
        // The item is about to be deleted: an edit of it in place ends while it stands. The view
        // is not marked here: the hint that follows the deletion marks it, once the item is gone.
        if (box != nullptr && box == editedInPlace_) {
            StopBoxEditing();
        }
        return;
    }
    if (hint == 18 || hint == 8 || hint == 9) {
        // The book is emptied or another one took its place: no render waits for the old one,
        // whatever the view's size (one without a size takes no further hint).
        DropRenders();
    }
    if (hint == 18) {
        // The book is about to be emptied: its items go before the views hear that it is empty,
        // and a paint in between (the status bar repaints the window as the page count drops)
        // must find no box of them. The page is loaded again once the book is empty.
        StopBoxEditing();
        if (IsTracking()) {
            CancelTracking();
        }
        selected_ = nullptr;
        createdBox_ = nullptr;
        boxes_.DeleteAll();
        shownPage_ = nullptr;
        SetPage(false, {}, nullptr);
        marked_ = true;
        overlaysDrawn_ = false;
        return;
    }
    if (clientWidth_ < 1 || clientHeight_ < 1) {
        return;
    }
    switch (hint) {
    case 4:
    case 7:
    case 12:
    case 13:
    case 14:
    case 16:
        break;
    default:
        marked_ = true;
        break;
    }
    switch (hint) {
    case 2:
    case 8:
    case 9:
    case 19:
    case 20:
        // A frame tool armed on the page before goes back when another page or book comes, or
        // the page's items change or lose one: the place it was armed for may be gone. The
        // frame being drawn now keeps it.
        if ((viewMode_ == 1 || viewMode_ == 3) && createdBox_ == nullptr && !IsTracking()) {
            ReturnToViewMode(previousViewMode_);
        }
        (void)LoadPage(true);
        Invalidate(std::nullopt);
        setEnabled(hasPage_);
        break;
    case 6: {
        // Pages came or went: only a view whose page is another one now loads it.
        const std::optional<UI_ViewPage> page =
            document_.LoadPage(viewNumber_, nullptr, nullptr, GetViewMapping());
        if (page && page->page != shownPage_) {
            (void)LoadPage(true);
            Invalidate(std::nullopt);
            setEnabled(hasPage_);
        }
        break;
    }
    case 3: {
        // The box's area is rendered again: its content or its place changed.
        UI_PageItemBox* shown = box != nullptr ? box : selected_;
        if (shown != nullptr && !boxes_.IsEmpty()) {
            Invalidate(BoxDeviceRect(*shown));
        }
        break;
    }
    case 4:
        StopBoxEditing();
        // Only the overlays change: after a complete paint the image stays as it is.
        if (overlaysDrawn_) {
            marked_ = false;
        }
        viewport()->update();
        break;
    case 1:
        // A changed embedded object: the frame that shows it is drawn again.
        if (box != nullptr) {
            Invalidate(BoxDeviceRect(*box));
        }
        break;
    case 5:
        Invalidate(std::nullopt);
        break;
    case 7: {
        auto* frame = dynamic_cast<UI_FrameBox*>(box);
        if (frame == nullptr) {
            break;
        }
        const std::string flow = frame->GetFlowName();
        bool any = false;
        UI_BoxIterator walk(boxes_, UI_BoxFilterAllGroups);
        while (UI_PageItemBox* other = walk.Next()) {
            if (other != box && (flow.empty() || dynamic_cast<UI_FrameBox*>(other) == nullptr ||
                                 other->GetFlowName() != flow)) {
                continue;
            }
            InvalidateRelaidOut(BoxDeviceRect(*other));
            any = true;
        }
        if (any) {
            marked_ = true;
        }
        break;
    }
    case 16:
        // The selection may have ended beside the page.
        if (document_.GetSelectedItem() == nullptr) {
            selected_ = nullptr;
        }
        [[fallthrough]];
    case 12:
        if (overlaysDrawn_) {
            marked_ = false;
        }
        viewport()->update();
        break;
    case 13:
        (void)LoadPage(false);
        viewport()->update();
        break;
    case 14:
        viewport()->update();
        break;
    case 17:
        if (!queue_.IsBusy()) {
            RecreateOffscreen();
            Invalidate(std::nullopt);
        }
        break;
    default:
        break;
    }
    overlaysDrawn_ = false;
}
