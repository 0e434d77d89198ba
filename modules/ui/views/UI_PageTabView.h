#pragma once

#include "ui/document/UI_BookDocViews.h"

#include "WindowsUtility/WU_DrawingSurface.h"

#include <QBrush>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class PageItemInterface;
class UI_BookDoc;
class UI_BoxMaker;
class UI_BoxSelection;
class UI_PageTabList;

// The pixel sizes of the page tab strip for one tab kind: the thumbnail's longer side, the
// margin above the strip, the space around a thumbnail inside its tab and the border above and
// below the thumbnails.
struct UI_PageTabMetrics {
    int thumbnail = 0;
    int margin = 0;
    int spacing = 0;
    int border = 0;

    // The height the main frame gives the tab view.
    int StripHeight() const { return (border + margin) * 2 + thumbnail; }
    friend bool operator==(const UI_PageTabMetrics&, const UI_PageTabMetrics&) = default;
};
UI_PageTabMetrics UI_PageTabMetricsFor(bool smallTabs);

// The thumbnail of a sheet (micrometres) whose longer side is `side` pixels, keeping the
// sheet's proportions as they come out in tenths of a millimetre. A sheet with no width or no
// height (a book without a print layout yet) gets a square; a side of 0 or less gives 0 x 0.
QSize UI_TabImageSize(double sheetWidth, double sheetHeight, int side);
// A tab is its image with twice the spacing on each side, but never wider than a square
// thumbnail with its spacing.
int UI_TabWidth(const UI_PageTabMetrics& metrics, const QSize& image);

// What a page dropped on the strip does: page `from` goes before page `to` (the page count + 1
// for the end) and ends as page `becomes`, the number the question shows.
struct UI_PageDropMove {
    int32_t from = 0;
    int32_t to = 0;
    int32_t becomes = 0;
    friend bool operator==(const UI_PageDropMove&, const UI_PageDropMove&) = default;
};
// The move for page `dragged` of `count` pages dropped on the tab of page `onPage`, or after
// the last tab when there is none; nothing when the page would stay where it is or is no page
// of the book.
std::optional<UI_PageDropMove> UI_PlanPageDrop(int32_t dragged, int32_t count,
                                               std::optional<int32_t> onPage);

// The outline pen of an item's box when the item is a link target of the edited item (the
// item under the pointer or its flow); nothing otherwise. The thumbnails outline those frames.
std::optional<WU_Pen> UI_LinkTargetPen(const UI_BoxSelection& selection, UI_BoxMaker& maker,
                                       PageItemInterface& item);

// The view under the page area's top edge that hosts the page tab strip: one tab per page of
// the document's page mode, kept in step with the document's page count and current page. It
// makes the strip (UI_PageTabList) again at every size and tab-size change and when a book is
// opened; pressing a tab makes its page current, a double click runs the page's command and
// the right button opens the page menu.
class UI_PageTabView : public QWidget, public UI_DocumentView {
public:
    // The menu of a page tab, run at a point of the screen.
    static constexpr uint32_t kPageMenu = 194;

    struct Hooks {
        // Opens a book file dropped on the strip; false when it did not open.
        std::function<bool(const std::string& path)> openBook;
        // Runs a pop-up menu of the resources at a screen point.
        std::function<void(uint32_t menuId, const QPoint& screenPoint)> runMenu;
        // The pen that outlines an item on the thumbnails, or nothing (see UI_LinkTargetPen).
        std::function<std::optional<WU_Pen>(PageItemInterface& item)> outlinePen;
    };

    UI_PageTabView(QWidget* parent, const QBrush& background, bool smallTabs);
    ~UI_PageTabView() override;

    // The document whose pages the strip shows (null: none); the view becomes one of its views.
    void SetDocument(UI_BookDoc* document);
    UI_BookDoc* Document() const { return document_; }
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const Hooks& GetHooks() const { return hooks_; }

    // Switches between small and large tabs and makes the strip again; the caller lays its
    // panes out again for the new strip height.
    void SetTabSize(bool smallTabs);
    bool GetTabSize() const { return smallTabs_; }
    int GetStripHeight() const { return metrics_.StripHeight(); }
    const UI_PageTabMetrics& Metrics() const { return metrics_; }

    // The strip, null while the view has no size.
    UI_PageTabList* Strip() const { return strip_; }

    void RebuildStrip();
    // The strip gets or loses pages until it has the document's count, then selects the tab of
    // the current page.
    void SyncPageCount();
    // Selects the current page's tab and scrolls it into the strip's visible tabs.
    void SyncSelection();

    void OnUpdate(UI_DocumentView* sender, int32_t hint, const void* object) override;

    // The right button released over a tab at a point of the strip.
    void OpenPageMenu(const QPoint& stripPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnStripCommand(uint16_t code);
    void RepaintSelectedTab();
    void RepaintAll();

    QBrush background_;
    bool smallTabs_;
    UI_PageTabMetrics metrics_;
    UI_BookDoc* document_ = nullptr;
    UI_PageTabList* strip_ = nullptr;
    Hooks hooks_;
    // The object of the last hover hint acted on: the same object again redraws nothing.
    const void* lastHover_ = nullptr;
};
