// The main window's page views: made with the window, sized from the document's page at the
// zoom, told of the document's hints, and what they see of the document it shows.

#include "ui/frame/UI_MainFramePageViews.h"

#include "ui/document/UI_CntrItem.h"
#include "ui/document/UI_DropAcceptor.h"
#include "ui/views/UI_BoxGeometryUndoCommand.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageView.h"

#include "Book/Frames/PageFrame.h"
#include "Book/Sections/Page.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_ProgressReporter.h"
#include "WindowsUtility/WU_DeviceContext.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <cmath>
#include <exception>

void UI_MainFrame::CreatePageViews() {
    // Ctrl and the wheel zoom by a step a notch, keeping the point under the pointer in place.
    scroll_->SetWheelZoom([this](int notches, const QPoint& at) {
        prefs_.zoomMode = UI_ZoomMode::None;
        ZoomAt(zoom_ + notches * kZoomStep, at);
        UpdateCommandUI();
    });
    // Undoing a move or resize made on another page turns back to that page first.
    UI_BoxGeometryUndoCommand::SetPages(
        [this] { return document_ != nullptr ? document_->GetCurrentPage() : 0; },
        [this](int32_t page) {
            if (document_ != nullptr) {
                document_->SetCurrentPage(page);
            }
        });
    UT_JobQueue& queue = RenderQueue();
    for (size_t index = 0; index < pageViews_.size(); ++index) {
        auto* view =
            new UI_PageView(static_cast<int>(index), *pageViewDocument_, queue, pageFrame_);
        pageViews_[index] = view;
        view->setObjectName(QString("PageView%1").arg(index));
        view->setFrameShape(QFrame::NoFrame);
        view->hide();
        view->SetProgressSink(progress_.get());
        scroll_->TakeWheelOf(*view->viewport());
        // At the frame's zoom from the start; nothing is drawn before a page is given.
        view->SetZoomPercent(zoom_);
        // A frame drawn by rubber band goes onto the page the view shows.
        view->SetFrameMaker([this, view](int viewMode) -> UI_PageItemBox* {
            if (document_ == nullptr) {
                return nullptr;
            }
            Page* page = document_->GetPage(document_->GetCurrentPage() + view->GetViewNumber());
            return document_->NewFrameBox(page != nullptr ? page->GetPageFrame() : nullptr,
                                          &view->BoxList(), viewMode == 3);
        });
        // Boxes pasted or dropped onto the view go onto its page.
        view->SetBoxInserter([this, view](std::unique_ptr<UI_PageItemBox>& box) {
            if (document_ == nullptr) {
                return false;
            }
            Page* page = document_->GetPage(document_->GetCurrentPage() + view->GetViewNumber());
            return document_->InsertBoxItem(page != nullptr ? page->GetPageFrame() : nullptr,
                                            &view->BoxList(), box);
        });
        view->SetBoxDragger([view](UI_PageItemBox& copy) { return view->DragBoxCopy(copy); });
        view->SetBookOpener(
            [this](const std::string& path) { return hooks_.openBook && hooks_.openBook(path); });
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->SetZoomHandler(
            [this](const UT_IntRect& rect, int index) { ZoomToRect(rect, index); });
        // Deleting a box takes its item off the page the view shows.
        view->SetBoxRemover([this, view](UI_PageItemBox* box) {
            if (document_ == nullptr) {
                return;
            }
            Page* page = document_->GetPage(document_->GetCurrentPage() + view->GetViewNumber());
            document_->DeleteBox(page != nullptr ? page->GetPageFrame() : nullptr, &view->BoxList(),
                                 box);
        });
    }
}

UI_PageView* UI_MainFrame::ActivePageView() const {
    for (UI_PageView* view : pageViews_) {
        if (view != nullptr && view->hasFocus()) {
            return view;
        }
    }
    for (UI_PageView* view : pageViews_) {
        if (view != nullptr && view->HasSelection()) {
            return view;
        }
    }
    return pageViews_[0];
}

void UI_MainFrame::RunEditCommand(uint32_t id) {
    UI_PageView* view = ActivePageView();
    if (view == nullptr || document_ == nullptr) {
        return;
    }
    // Alt, held as the command runs, copies or cuts the box itself in authoring mode.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    try {
        switch (id) {
        case ui_command::kCopy:
            view->CopySelection(keys);
            break;
        case ui_command::kCut:
            view->CutSelection(keys);
            break;
        case ui_command::kPaste:
            view->Paste();
            break;
        case ui_command::kPasteSpecial:
            view->PasteSpecial();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // A command that failed half-way changes nothing more; the event loop carries on.
    }
}

bool UI_MainFrame::ImportIntoSelectedFrame() {
    // Numbered string: "Import File", the verb of the import's undo name.
    constexpr uint32_t kImportVerb = 8013;
    PageItemInterface* item = document_ != nullptr ? document_->GetSelectedItem() : nullptr;
    if (!ItemInterfaceRef(item)) {
        return false;
    }
    for (UI_PageView* view : pageViews_) {
        auto* acceptor = dynamic_cast<UI_DropAcceptor*>(
            UI_FindBoxOfItem(view->BoxList(), item, UI_BoxFilterAllGroups));
        if (acceptor != nullptr) {
            return acceptor->ImportWithDialog(FormatResourceString(kImportVerb).value_or("") + " ");
        }
    }
    return false;
}

void UI_MainFrame::RefreshPage() {
    // A view that has a size loads the page now; one that gets its first size below loads it
    // then (a view of no size takes no hints).
    for (UI_PageView* view : pageViews_) {
        if (document_ != nullptr) {
            view->SetToolMode(document_->GetToolMode());
            view->SetViewMode(document_->GetViewMode());
            view->SetOutlines(document_->GetOutline() || document_->GetDetail());
        }
        view->OnUpdate(ui_hint::kToolMode, nullptr);
        view->OnUpdate(ui_hint::kPageChanged, nullptr);
    }
    LayoutPageViews();
    CenterPageFrame();
}

void UI_MainFrame::UpdatePageView(UI_PageView& view, int32_t hint, const void* object) {
    // Hints about a box name its item: each view finds its own box of it.
    const PageItemInterface* item = nullptr;
    if (hint == ui_hint::kBoxChanged || hint == ui_hint::kViewMode ||
        hint == ui_hint::kTextLaidOut || hint == ui_hint::kItemToBeDeleted) {
        item = static_cast<const PageItemInterface*>(object);
    }
    switch (hint) {
    case ui_hint::kToolMode:
        view.SetToolMode(document_->GetToolMode());
        break;
    case ui_hint::kViewMode:
    case ui_hint::kDisplayFlags:
        view.SetViewMode(document_->GetViewMode());
        view.SetOutlines(document_->GetOutline() || document_->GetDetail());
        break;
    default:
        break;
    }
    // The undo of a move or resize records the page it was made on.
    view.SetPageNumber(document_->GetCurrentPage());
    UI_PageItemBox* box =
        item != nullptr ? UI_FindBoxOfItem(view.BoxList(), item, UI_BoxFilterAllGroups) : nullptr;
    if (hint == ui_hint::kOleItemChanged && object != nullptr) {
        box = view.FindBoxShowing(*static_cast<const UI_CntrItem*>(object));
    }
    view.OnUpdate(hint, box);
    if (hint == ui_hint::kViewMode || hint == ui_hint::kItemDeleted) {
        // The selection may have moved to the other view, or gone.
        view.SetSelectedBox(UI_FindBoxOfItem(view.BoxList(), document_->GetSelectedItem(),
                                             document_->BoxFilterMode()));
    }
}

void UI_MainFrame::ShowFrameInformation(PageItemInterface* item) {
    std::unique_ptr<UI_PageItemBox> box =
        item != nullptr && document_ != nullptr ? document_->CreateBoxFor(*item) : nullptr;
    ShowFrameInformation(box.get());
}

UT_JobQueue& UI_MainFrame::RenderQueue() const {
    return renderQueue_ != nullptr ? *renderQueue_ : *ownQueue_;
}

QSize UI_MainFrame::PageSizeAt(int percent) const {
    if (document_ == nullptr) {
        return {};
    }
    // The page in tenths of a millimetre, as the views' mapping holds it, then in pixels.
    const DeviceMetrics& screen = WU_GetScreenMetrics();
    const auto pixels = [percent](double micrometres, int32_t perInch) {
        const double tenths = std::floor(micrometres / 100.0 + 0.5);
        return static_cast<int>(std::lround(tenths / 254.0 * perInch * percent / 100.0));
    };
    return QSize(pixels(document_->GetSheetWidth(), screen.pixelsPerInchX),
                 pixels(document_->GetSheetHeight(), screen.pixelsPerInchY));
}

void UI_MainFrame::ApplyViewPreferences() {
    for (UI_PageView* view : pageViews_) {
        view->SetDisplayOption(prefs_.views.displayImageProxies ? 1 : 0);
        view->SetDisplayQuality(static_cast<int>(prefs_.views.displayQuality.GetValue()));
    }
}

void UI_MainFrame::ZoomToRect(const UT_IntRect& rect, int index) {
    if (rect.right <= rect.left || rect.bottom <= rect.top || index < 0 || index > 1) {
        return;
    }
    prefs_.zoomMode = UI_ZoomMode::None;
    // The rectangle in the pixels of the whole spread, at 100 %.
    const QPoint cell = pageViews_[static_cast<size_t>(index)]->pos();
    const double toFull = 100.0 / zoom_;
    UI_FitInput input;
    input.pageWidth = (rect.right - rect.left) * toFull;
    input.pageHeight = (rect.bottom - rect.top) * toFull;
    input.areaWidth = layout_.pageArea.right - layout_.pageArea.left;
    input.areaHeight = layout_.pageArea.bottom - layout_.pageArea.top;
    const double left = (cell.x() + rect.left) * toFull;
    const double top = (cell.y() + rect.top) * toFull;
    if (const std::optional<int32_t> zoom = UI_FitZoom(UI_ZoomMode::FitPage, input)) {
        SetZoom(*zoom);
    }
    scroll_->ScrollToDevicePosition(UT_IntPoint{static_cast<int32_t>(left * zoom_ / 100.0),
                                                static_cast<int32_t>(top * zoom_ / 100.0)});
    PlacePageGrid();
}
