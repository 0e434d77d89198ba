/*
 * Sizes the page tab strip and keeps it in step with a book document. The free functions are plain
 * arithmetic on sheet sizes and page numbers, and the view feeds their results to the strip it
 * creates. RebuildStrip replaces the strip whole, while SyncPageCount and SyncSelection adjust the
 * existing one. Changes reach the view as hints through OnUpdate; presses on the strip go the
 * other way, into the document's current page. Document pages count from 1 and strip tabs from 0,
 * so each crossing between them adds or subtracts one.
 */
#include "ui/views/UI_PageTabView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/views/UI_PageTabList.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Tenths of a millimetre, rounded, as the sheet's proportions are taken; kept as a double, since
// a damaged book's sheet may be larger than any integer.
double TenthsOfMillimetre(double micrometres) {
    // NaN and infinity become 0, which UI_TabImageSize treats as a missing side. 210000
    // micrometres give 2100.
    return std::isfinite(micrometres) ? std::floor(micrometres / 100.0 + 0.5) : 0.0;
}

// The cast stays in range because both callers pass a value no larger than the thumbnail's side.
int RoundToInt(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

UI_PageTabMetrics UI_PageTabMetricsFor(bool smallTabs) {
    return smallTabs ? UI_PageTabMetrics{30, 2, 3, 4} : UI_PageTabMetrics{60, 2, 6, 8};
}

QSize UI_TabImageSize(double sheetWidth, double sheetHeight, int side) {
    if (side <= 0) {
        return {0, 0};
    }
    const double width = TenthsOfMillimetre(sheetWidth);
    const double height = TenthsOfMillimetre(sheetHeight);
    // Without both sides there are no proportions to keep (and no height to divide by).
    if (!(width > 0 && height > 0)) {
        return {side, side};
    }
    // A 210000 x 297000 sheet at side 60 has ratio 2100 / 2970 = 0.707, so the width is 42.4,
    // rounded to 42, and the image is 42 x 60. Turned on its side, it gives 60 x 42.
    const double ratio = width / height;
    if (ratio < 1.0) {
        return {RoundToInt(ratio * side), side};
    }
    return {side, RoundToInt(side / ratio)};
}

int UI_TabWidth(const UI_PageTabMetrics& metrics, const QSize& image) {
    // With large tabs (thumbnail 60, spacing 6) a 42 pixel wide image gives min(24 + 42, 72) = 66,
    // while a square one would need 84 and is held to 72.
    return std::min(4 * metrics.spacing + image.width(), metrics.thumbnail + 2 * metrics.spacing);
}

std::optional<UI_PageDropMove> UI_PlanPageDrop(int32_t dragged, int32_t count,
                                               std::optional<int32_t> onPage) {
    // Page numbers run from 1 to count, so an empty book rejects every drop.
    if (dragged < 1 || dragged > count || (onPage && (*onPage < 1 || *onPage > count))) {
        return std::nullopt;
    }
    // This has to come before the arithmetic below, which would turn a page dropped on its own tab
    // into a move one place forward. An empty onPage never equals a number.
    if (onPage == dragged) {
        return std::nullopt;
    }
    // A page put before a later page ends one place before it, the others take its place.
    const int32_t becomes = !onPage ? count : *onPage < dragged ? *onPage : *onPage - 1;
    // Catches the drops that change nothing: page 3 on the tab of page 4 would become 3 again, and
    // the last page dropped after the last tab keeps its number.
    if (becomes == dragged) {
        return std::nullopt;
    }
    // Page 2 of 5 dropped on page 4 gives {2, 4, 3}; dropped after the last tab it gives {2, 6,
    // 5}.
    return UI_PageDropMove{dragged, onPage ? *onPage : count + 1, becomes};
}

std::optional<WU_Pen> UI_LinkTargetPen(const UI_BoxSelection& selection, UI_BoxMaker& maker,
                                       PageItemInterface& item) {
    if (!selection.IsLinkTarget(&item)) {
        return std::nullopt;
    }
    // The box lives only for this call, and the pen is returned by value, so nothing refers to the
    // box afterwards.
    const std::unique_ptr<UI_PageItemBox> box = maker.MakeBox(item);
    if (box == nullptr) {
        return std::nullopt;
    }
    return box->GetOutlinePen();
}

// No strip is made here: it needs a size, and the first resize event that brings one builds it.
UI_PageTabView::UI_PageTabView(QWidget* parent, const QBrush& background, bool smallTabs)
    : QWidget(parent), background_(background), smallTabs_(smallTabs),
      metrics_(UI_PageTabMetricsFor(smallTabs)) {
    setObjectName(QStringLiteral("UI_PageTabView"));
    setWindowTitle(QStringLiteral("UI_PageTabView"));
}

UI_PageTabView::~UI_PageTabView() {
    if (document_ != nullptr) {
        document_->RemoveView(this);
    }
}

void UI_PageTabView::SetDocument(UI_BookDoc* document) {
    if (document_ != nullptr) {
        document_->RemoveView(this);
    }
    document_ = document;
    // Hover objects are compared by address only, so one remembered from the old book must not
    // match an object of the new one.
    lastHover_ = nullptr;
    if (document_ != nullptr) {
        document_->AddView(this);
    }
    // The strip shows the new book's pages from its first tab.
    RebuildStrip();
}

void UI_PageTabView::SetTabSize(bool smallTabs) {
    smallTabs_ = smallTabs;
    metrics_ = UI_PageTabMetricsFor(smallTabs);
    RebuildStrip();
}

void UI_PageTabView::RebuildStrip() {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    // A book dropped on the strip opens inside the strip's own drop handler, and the opened
    // book rebuilds the strip: the old one goes once its handler has returned.
    if (strip_ != nullptr) {
        strip_->hide();
        // The old strip lives on until the event loop deletes it, and its handlers work through
        // strip_, which by then points to the new strip.
        strip_->SetCommandHandler(nullptr);
        strip_->SetRightButtonHandler(nullptr);
        strip_->deleteLater();
        strip_ = nullptr;
    }
    const QSize image = document_ != nullptr
                            ? UI_TabImageSize(document_->GetSheetWidth(),
                                              document_->GetSheetHeight(), metrics_.thumbnail)
                            : UI_TabImageSize(0, 0, metrics_.thumbnail);
    strip_ = new UI_PageTabList(*this, UI_TabWidth(metrics_, image), image.width(), image.height(),
                                background_);
    strip_->setObjectName(QStringLiteral("UI_PageTabList"));
    strip_->hide();
    strip_->move(0, metrics_.margin);
    strip_->Create(width(), metrics_.thumbnail + 2 * metrics_.border);
    strip_->SetCommandHandler(
        [this](const WU_TabCommand& command) { OnStripCommand(command.code); });
    // The point passed in is ignored; the cursor's position is mapped into the strip here and back
    // to the screen in OpenPageMenu.
    strip_->SetRightButtonHandler([this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint&) {
        OpenPageMenu(strip_->mapFromGlobal(QCursor::pos()));
    });
    SyncPageCount();
    strip_->show();
}

void UI_PageTabView::SyncPageCount() {
    if (strip_ == nullptr) {
        return;
    }
    const int32_t count = document_ != nullptr ? document_->GetPageCount() : 0;
    if (count <= 0) {
        strip_->Reset();
        return;
    }
    // An equal count leaves the selection untouched; SyncSelection is what follows a change of
    // current page.
    if (strip_->Model().PageCount() == count) {
        return;
    }
    while (strip_->Model().PageCount() < count) {
        strip_->AddPage();
    }
    // From the last page down, so each page removed is the strip's last.
    while (strip_->Model().PageCount() > count) {
        strip_->RemovePage(strip_->Model().PageCount() - 1);
    }
    // A count above zero implies a document, so document_ needs no check here.
    strip_->SelectPage(document_->GetCurrentPage() - 1);
}

void UI_PageTabView::SyncSelection() {
    if (strip_ == nullptr || document_ == nullptr) {
        return;
    }
    const WU_ImageTabModel& model = strip_->Model();
    const int page = document_->GetCurrentPage() - 1;
    if (page < 0 || page >= model.PageCount()) {
        return;
    }
    strip_->SelectPage(page);
    // Scrolling keeps the number of visible tabs and moves no further than needed: with tabs 0 to
    // 9 showing, page index 12 brings up 3 to 12.
    const int visible = model.Last() - model.First() + 1;
    if (page > model.Last()) {
        strip_->ShowRange(page - visible + 1, page);
    } else if (page < model.First()) {
        strip_->ShowRange(page, page + visible - 1);
    }
}

void UI_PageTabView::RepaintSelectedTab() {
    if (strip_ != nullptr && strip_->Model().Selected() >= 0) {
        const int page = strip_->Model().Selected();
        // The old render is dropped before the repaint, so that painting asks for a new one.
        strip_->ForgetThumbnail(document_ != nullptr ? document_->GetPage(page + 1) : nullptr);
        strip_->InvalidatePage(page);
    }
}

void UI_PageTabView::RepaintAll() {
    update();
    if (strip_ != nullptr) {
        strip_->update();
    }
}

void UI_PageTabView::OnUpdate(UI_DocumentView* sender, int32_t hint, const void* object) {
    switch (hint) {
    case ui_hint::kOleItemChanged:
    case ui_hint::kBoxChanged:
    case ui_hint::kPageContent:
    case ui_hint::kItemDeleted:
        RepaintSelectedTab();
        break;
    case ui_hint::kPageChanged:
    case ui_hint::kPageItems:
        if (sender != this) {
            // A page showing another frame of its set needs its picture again; pages that
            // only moved keep theirs.
            if (hint == ui_hint::kPageItems) {
                RepaintSelectedTab();
            }
            SyncSelection();
            RepaintAll();
        }
        break;
    case ui_hint::kPageList:
    case ui_hint::kCleared:
        if (strip_ != nullptr) {
            // Renders are keyed by page address, so they go before the strip is synced and
            // repainted with a changed set of pages.
            strip_->ForgetThumbnails();
        }
        SyncPageCount();
        RepaintAll();
        break;
    case ui_hint::kTextLaidOut:
        RepaintSelectedTab();
        SyncPageCount();
        break;
    case ui_hint::kBookOpened:
        RebuildStrip();
        update();
        break;
    case ui_hint::kHover:
        // The object is compared but never dereferenced. Scrolling to the tab that is already
        // first leaves the strip's position as it was.
        if (object != lastHover_) {
            lastHover_ = object;
            if (strip_ != nullptr) {
                strip_->ScrollTo(strip_->Model().First());
            }
        }
        break;
    default:
        break;
    }
}

void UI_PageTabView::OnStripCommand(uint16_t code) {
    if (document_ == nullptr || strip_ == nullptr) {
        return;
    }
    if (code == WU_TabCommand::kPressed) {
        const int32_t page = strip_->Model().Selected() + 1;
        if (page != document_->GetCurrentPage()) {
            // The document tells every view, this one included, which selects the same tab.
            document_->SetCurrentPage(page);
        }
    } else if (code == WU_TabCommand::kDoubleClicked) {
        document_->ApplyCurrentPageCommand();
    }
}

void UI_PageTabView::OpenPageMenu(const QPoint& stripPoint) {
    if (strip_ == nullptr || document_ == nullptr) {
        return;
    }
    const int selected = strip_->Model().Selected();
    if (selected < 0) {
        return;
    }
    // The menu's page is made current before the menu opens. The tab comes from the strip's
    // selection; stripPoint only places the menu.
    if (selected + 1 != document_->GetCurrentPage()) {
        document_->SetCurrentPage(selected + 1);
    }
    // The visible range is read after the page change, which can scroll the strip through
    // SyncSelection.
    const WU_ImageTabModel& model = strip_->Model();
    if (selected < model.First() || selected > model.Last() || !hooks_.runMenu) {
        return;
    }
    hooks_.runMenu(kPageMenu, strip_->mapToGlobal(stripPoint));
}

void UI_PageTabView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), background_);
}

void UI_PageTabView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize to nothing keeps the existing strip, and the next real size replaces it.
    if (event->size().width() > 0 && event->size().height() > 0) {
        RebuildStrip();
    }
}
