/*
 * Draws the page tabs' pictures and handles dragging pages, sections and book files onto them.
 * Painting does not render a page: it uses the page's stored thumbnail or one rendered earlier,
 * and otherwise notes the tab's index and posts an event that renders one waiting page at a time
 * and repaints its tab. A drag is classified once, when it enters, and the answers while it hovers
 * and the drop itself rest on that kind. Tab indexes count from 0 and the document's pages from 1,
 * so the code adds one wherever it passes from a tab to a page.
 */
#include "ui/views/UI_PageTabList.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_DataSource.h"
#include "ui/kit/UI_BookFile.h"
#include "ui/views/UI_MainFramePageRender.h"
#include "ui/views/UI_PageTabView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Graphic/ThumbnailImage.h"
#include "Unit/MeasureUnit.h"
#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "rd/EngineSession.h"
#include "widgets/WU_ClipboardData.h"
#include "widgets/WU_QtPainterSurface.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <array>
#include <cmath>

namespace {

constexpr uint32_t kMovePageQuestion = 10132;

// The callers take 0 to mean that the format cannot be used.
uint32_t FormatNumber(ClipboardFormat format) {
    return ClipboardFormats()[format];
}

// The object the program's own drag carries under the format; null when the data came from
// elsewhere or no longer names a live object.
template <class Object>
Object* DraggedObject(const QMimeData& data, ClipboardFormat format) {
    const uint32_t number = FormatNumber(format);
    return number != 0 ? static_cast<Object*>(GetClipboardObject(data, number)) : nullptr;
}

bool Offers(const QMimeData& data, ClipboardFormat format) {
    const uint32_t number = FormatNumber(format);
    return number != 0 && data.hasFormat(WU_ClipboardMimeType(number));
}

// The first file of a dropped list when it is an existing book file.
std::optional<std::string> DroppedBookFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // Only the first entry counts: a list that starts with a web address is refused even if a book
    // file follows.
    if (urls.isEmpty() || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    std::string path = urls.front().toLocalFile().toStdString();
    if (!UI_IsBookFile(path)) {
        return std::nullopt;
    }
    return path;
}

// Ctrl held while dropping: the drop copies (with Shift, links).
bool WithCtrl(Qt::DropAction action) {
    return action == Qt::CopyAction || action == Qt::LinkAction;
}

} // namespace

UI_PageTabList::UI_PageTabList(UI_PageTabView& owner, int tabWidth, int imageWidth, int imageHeight,
                               const QBrush& background)
    : WU_ImageTabViewer(&owner, tabWidth, imageWidth, imageHeight, background), owner_(owner),
      imageWidth_(imageWidth), imageHeight_(imageHeight) {
    setWindowTitle(QStringLiteral("UI_PageTabList"));
}

UI_PageTabList::~UI_PageTabList() = default;

UI_BookDoc* UI_PageTabList::Document() const {
    return owner_.Document();
}

// The order decides when data offers several kinds: a book file wins over a page, and a page over
// a section.
UI_TabDropKind UI_PageTabList::DropKindOf(const QMimeData& data) {
    if (DroppedBookFile(data)) {
        return UI_TabDropKind::BookFile;
    }
    if (Offers(data, ClipboardFormat::PrivatePage)) {
        return UI_TabDropKind::Page;
    }
    if (Offers(data, ClipboardFormat::PrivatePageBundle)) {
        return UI_TabDropKind::Section;
    }
    return UI_TabDropKind::None;
}

// --- Thumbnails ---

void UI_PageTabList::ForgetThumbnails() {
    // Pages whose drawing failed lose their empty pictures too, so the next paint tries them
    // again.
    thumbnails_.clear();
}

// The entries are keyed by the page's address. One left behind for a deleted page would be shown
// for a new page that happens to get the same address.
void UI_PageTabList::ForgetThumbnail(const Page* page) {
    thumbnails_.erase(page);
}

// Null means the page has not been rendered yet; a pointer to a null image means it was tried and
// could not be drawn. The pointer refers into the map, so it must not be kept once the entry may
// be erased.
const QImage* UI_PageTabList::RenderedThumbnail(Page& page) {
    if (const auto found = thumbnails_.find(&page); found != thumbnails_.end()) {
        return &found->second;
    }
    return nullptr;
}

// Draws the waiting pages in one go instead of one per event. A step that is still posted then
// finds nothing pending and does no harm. While the engine is busy the loop ends at once and the
// indexes stay waiting.
void UI_PageTabList::RenderPendingThumbnails() {
    renderQueued_ = false;
    while (RenderNextThumbnail()) {
    }
}

// True means that an index was taken off the waiting set, not that a picture came of it; false
// tells the callers to stop.
bool UI_PageTabList::RenderNextThumbnail() {
    if (pending_.empty() || EngineSession::IsRendering()) {
        return false;
    }
    const int index = *pending_.begin();
    pending_.erase(pending_.begin());
    UI_BookDoc* document = Document();
    BookWorkspace* book = document != nullptr ? document->GetWorkspace() : nullptr;
    if (book == nullptr || document->GetSheetWidth() <= 0 || imageWidth_ <= 0) {
        // Without a book or a usable size none of the waiting indexes can be drawn, so all are
        // dropped; a later paint adds them again.
        pending_.clear();
        return false;
    }
    Page* page = document->GetPage(index + 1);
    // A paint dispatched while this page was being rendered can have queued its index a second
    // time; the finished picture makes that a mere skip.
    if (page == nullptr || thumbnails_.contains(page)) {
        return true;
    }
    // A page that cannot be drawn keeps an empty picture, so it is not tried at every paint.
    const double pixelsPerMm = imageWidth_ / (document->GetSheetWidth() / 1000.0);
    // A sheet 210000 micrometres wide in a picture 105 pixels wide gives 0.5 pixels per
    // millimetre, so a height of 297000 becomes 148.5, rounded to 149 rows. The render runs before
    // the map entry is made, so a paint in between does not find a half-made one.
    thumbnails_[page] = UI_RenderPageImage(*book, *page, document->GetSheetWidth(),
                                           document->GetSheetHeight(), pixelsPerMm);
    // The repaint finds the picture in the map and no longer queues the page.
    InvalidatePage(index);
    return true;
}

// The number is registered once, at the first call, and then shared by every list in the process.
QEvent::Type UI_PageTabList::ThumbnailStepKind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
}

void UI_PageTabList::QueueThumbnailStep() {
    // At most one step is under way, posted or waiting on the timer; further paints only add to
    // the pending indexes.
    if (renderQueued_) {
        return;
    }
    renderQueued_ = true;
    // One thumbnail a step, each step behind what is queued already or meanwhile at the usual
    // priority: the page view's own render after the same paint, a person's key.
    QCoreApplication::postEvent(this, new QEvent(ThumbnailStepKind()), Qt::LowEventPriority);
}

void UI_PageTabList::customEvent(QEvent* event) {
    if (event->type() != ThumbnailStepKind()) {
        WU_ImageTabViewer::customEvent(event);
        return;
    }
    if (EngineSession::IsRendering()) {
        // A page view's render dispatched the step between two of its bands, and the engine is
        // the render's until it returns: the thumbnail is drawn a moment later.
        QTimer::singleShot(kEngineBusyWaitMilliseconds, this, [this] {
            // The flag stayed set during the wait, so paints in between posted no second step. It
            // has to be cleared first, or QueueThumbnailStep would return without posting.
            renderQueued_ = false;
            QueueThumbnailStep();
        });
        return;
    }
    // Cleared before the render, so a paint that the render dispatches can post the next step
    // itself; the call below then finds the flag set and adds none.
    renderQueued_ = false;
    if (RenderNextThumbnail() && !pending_.empty()) {
        QueueThumbnailStep();
    }
}

// Tries the thumbnail stored with the page, then the rendered one, and only then asks for a
// render. Until that is done the tab shows the plain background with the outlines over it.
void UI_PageTabList::DrawPicture(QPainter& painter, int index, const QRect& rect) {
    painter.fillRect(rect, palette().color(QPalette::Base));
    UI_BookDoc* document = Document();
    Page* page = document != nullptr ? document->GetPage(index + 1) : nullptr;
    if (page == nullptr) {
        return;
    }
    ThumbnailImage* stored = page->GetThumbnail();
    if (stored != nullptr && stored->HasPicture() && !stored->GetDib().IsEmpty()) {
        WU_QtPainterSurface surface(painter);
        WU_Dib& dib = stored->GetDib();
        // QRect's right and bottom are the last pixels inside, while the target needs the edges
        // just past them: left 10 and width 50 give right 59, passed as 60.
        dib.Draw(surface, UT_IntRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1},
                 dib.GetRect());
    } else if (const QImage* rendered = RenderedThumbnail(*page)) {
        // A null picture marks a page that could not be drawn; its tab keeps the background and is
        // not queued again.
        if (!rendered->isNull()) {
            painter.drawImage(rect, *rendered);
        }
    } else {
        // Rendering waits until painting is done.
        pending_.insert(index);
        QueueThumbnailStep();
    }
    DrawOutlines(painter, *page, rect);
}

// Walks the page's frame tree and outlines each item for which the owner's hook gives a pen.
// Without a hook, a page frame or a sheet size there is nothing to draw.
void UI_PageTabList::DrawOutlines(QPainter& painter, Page& page, const QRect& rect) {
    UI_BookDoc* document = Document();
    const auto& outlinePen = owner_.GetHooks().outlinePen;
    PageFrame* frame = page.GetPageFrame();
    // The sheet in tenths of a millimetre spans the picture, its y axis pointing up.
    const MeasureUnit unit(MeasureUnit::LoMetric);
    const double sheetWidth = std::floor(unit.ToValue(document->GetSheetWidth()) + 0.5);
    const double sheetHeight = std::floor(unit.ToValue(document->GetSheetHeight()) + 0.5);
    if (!outlinePen || frame == nullptr || !(sheetWidth > 0 && sheetHeight > 0)) {
        return;
    }
    // Pixels per tenth of a millimetre: a sheet of 2100 by 2970 in a picture of 210 by 297 gives
    // 0.1 on both axes. A box edge at y 2500 then lies 297 - 250 = 47 pixels below the picture's
    // top.
    const double scaleX = rect.width() / sheetWidth;
    const double scaleY = rect.height() / sheetHeight;
    WU_QtPainterSurface surface(painter);
    // A lambda cannot call itself by name, so it gets itself as an argument. A parent is outlined
    // before its children, whose lines therefore lie on top.
    const auto walk = [&](const auto& self, const FrameNode& node) -> void {
        const FrameNodeList& children = node.GetChildList();
        for (int32_t i = 0; i < children.GetCount(); ++i) {
            const FrameNode* child = children.At(i)->GetNode();
            if (child == nullptr) {
                continue;
            }
            if (PageItemInterface* item = child->GetItemInterface()) {
                double x = 0, y = 0, width = 0, height = 0;
                item->GetBoundsXYWH(x, y, width, height);
                const UT_IntRect box = unit.ToDeviceRect(x, y, width, height);
                // A box without width or height gets no outline, but its children are still
                // visited below.
                if (box.left != box.right && box.top != box.bottom) {
                    if (const std::optional<WU_Pen> pen = outlinePen(*item)) {
                        const double left = rect.left() + box.left * scaleX;
                        const double right = rect.left() + box.right * scaleX;
                        const double top = rect.top() + rect.height() - box.top * scaleY;
                        const double bottom = rect.top() + rect.height() - box.bottom * scaleY;
                        // The first corner comes again at the end, because a polyline does not
                        // close itself.
                        const std::array<WU_DevicePoint, 5> corners{{{left, top},
                                                                     {right, top},
                                                                     {right, bottom},
                                                                     {left, bottom},
                                                                     {left, top}}};
                        surface.SetPen(*pen);
                        surface.Polyline(corners);
                    }
                }
            }
            self(self, *child);
        }
    };
    // The walk starts with the children, so the root node itself gets no outline.
    walk(walk, frame->GetFrameTree());
}

// Here `page` counts from 0 like a tab index, as DrawPicture adds the one. The result is a null
// image when no shown tab has the page. Drawing goes the same way as painting, so a page not
// rendered yet gives a picture without its content and is queued.
QImage UI_PageTabList::TabPicture(int page) {
    for (const WU_ImageTab& tab : Model().Tabs()) {
        if (tab.shown && tab.page == page) {
            QImage image(tab.picture.right - tab.picture.left, tab.picture.bottom - tab.picture.top,
                         QImage::Format_RGB32);
            if (image.isNull()) {
                return image;
            }
            QPainter painter(&image);
            DrawPicture(painter, page, image.rect());
            return image;
        }
    }
    return {};
}

// --- Drag and drop ---

void UI_PageTabList::OnBeginDrag(int index, Qt::MouseButtons, Qt::KeyboardModifiers) {
    UI_BookDoc* document = Document();
    // A negative index means that the drag began on no tab.
    if (index < 0 || document == nullptr || document->GetWorkspace() == nullptr) {
        return;
    }
    // A page of a folded, booklet, tiled or panelled layout has its place on the sheet fixed
    // by the layout; only authors move those.
    ImpositionSettings layout;
    document->GetWorkspace()->GetImpositionSettings(layout);
    if (!document->Modes().authoring && layout.GetLayoutType() != 0) {
        return;
    }
    Page* page = document->GetPage(index + 1);
    if (page == nullptr) {
        return;
    }
    (void)UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(page), this);
}

Qt::DropAction UI_PageTabList::OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys,
                                           const QPoint& point) {
    // Kept for the whole drag: OnDragOver and OnDrop go by this kind and do not classify the data
    // again.
    dropKind_ = DropKindOf(data);
    return OnDragOver(data, keys, point);
}

Qt::DropAction UI_PageTabList::OnDragOver(const QMimeData&, Qt::KeyboardModifiers keys,
                                          const QPoint&) {
    switch (dropKind_) {
    case UI_TabDropKind::Page:
    case UI_TabDropKind::Section:
        // Ctrl gives a copy, Ctrl with Shift a link, and Shift alone still a move. A book file
        // ignores the keys.
        if (keys.testFlag(Qt::ControlModifier)) {
            return keys.testFlag(Qt::ShiftModifier) ? Qt::LinkAction : Qt::CopyAction;
        }
        return Qt::MoveAction;
    case UI_TabDropKind::BookFile:
        return Qt::MoveAction;
    case UI_TabDropKind::None:
        break;
    }
    return Qt::IgnoreAction;
}

bool UI_PageTabList::OnDrop(const QMimeData& data, Qt::DropAction action, const QPoint& point) {
    if (dropKind_ == UI_TabDropKind::BookFile) {
        // The path is read from the data again, since only the kind was kept when the drag
        // entered.
        const std::optional<std::string> path = DroppedBookFile(data);
        const auto& openBook = owner_.GetHooks().openBook;
        if (path && openBook) {
            (void)openBook(*path);
        }
        return true;
    }
    if (Document() == nullptr) {
        return false;
    }
    WU_TabHit hit = WU_TabHit::None;
    const int index = HitTest(point.x(), point.y(), hit);
    // A drop on the tab with index 2 means page 3; a drop beside the tabs has no page, and each
    // kind of drop decides what that means.
    const std::optional<int32_t> onPage =
        index >= 0 ? std::optional<int32_t>(index + 1) : std::nullopt;
    // Pages and sections come only from the program's own drags; their references resolve
    // only for data this process made and still holds.
    if (!UI_DataSource::IsDragging()) {
        return false;
    }
    if (dropKind_ == UI_TabDropKind::Page) {
        if (Page* page = DraggedObject<Page>(data, ClipboardFormat::PrivatePage)) {
            DropPage(*page, onPage);
        }
    } else if (dropKind_ == UI_TabDropKind::Section) {
        if (auto* section = DraggedObject<PageBundle>(data, ClipboardFormat::PrivatePageBundle)) {
            DropSection(section->GetName(), WithCtrl(action), onPage);
        }
    }
    return false;
}

// Compares addresses, so only this very object is found and not a page that looks the same. Pages
// count from 1, which leaves 0 to say that the book does not hold it.
int32_t UI_PageTabList::NumberOf(const Page& page) const {
    UI_BookDoc* document = Document();
    for (int32_t n = 1; n <= document->GetPageCount(); ++n) {
        if (document->GetPage(n) == &page) {
            return n;
        }
    }
    return 0;
}

void UI_PageTabList::DropPage(Page& page, std::optional<int32_t> onPage) {
    UI_BookDoc* document = Document();
    // The page dragged moves, wherever the current page is; a page of no tab (it left the book
    // while it was dragged) goes nowhere.
    const std::optional<UI_PageDropMove> move =
        UI_PlanPageDrop(NumberOf(page), document->GetPageCount(), onPage);
    // With no move planned the question is not asked. The question names the number the page will
    // have, `becomes`, while the command takes `to`; the two must not be swapped.
    if (!move || AskYesNo(kMovePageQuestion, move->from, move->becomes) != UT_MessageAnswer::Yes) {
        return;
    }
    const int32_t moved = document->MovePageCommand(move->from, move->to);
    // The moved page becomes the current one, unless it already is.
    if (moved != document->GetCurrentPage()) {
        document->SetCurrentPage(moved);
    }
}

void UI_PageTabList::DropSection(const std::string& name, bool ontoPage,
                                 std::optional<int32_t> onPage) {
    UI_BookDoc* document = Document();
    // Without Ctrl the section goes in at the page dropped on, or at the end of the book when the
    // drop hit no tab. With Ctrl it is copied to the page dropped on.
    if (!ontoPage) {
        (void)document->InsertSectionAt(
            name, onPage ? PagePlacement{*onPage, PagePlacement::AtPageNumber}
                         : PagePlacement{PagePlacement::kNoPage, PagePlacement::AtEnd});
    } else if (onPage) {
        (void)document->CopyPageTo(name, *onPage);
    }
    // With Ctrl and no tab nothing went in and the first page is shown.
    document->SetCurrentPage(onPage.value_or(1));
}
