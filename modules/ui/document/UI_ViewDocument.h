#pragma once

#include "ui/document/UI_Guide.h"

#include "GraphicSupport/RealRect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ArticleFlowEntryInterface;
class CombinationTable;
class FrameNode;
class UI_BoxList;
class UI_BookDoc;
class UI_BoxSelection;
class PageFlowEntryInterface;
class PageFrame;
class PageItemInterface;
class UI_PageItemBox;
class UI_ViewMapping;
class UT_Guid;
struct RealPoint;

// The page a page view shows, as the document hands it out: which page it is (compared, never
// followed), and what renders it.
struct UI_ViewPage {
    const void* page = nullptr;
    std::function<std::unique_ptr<FrameNode>()> frameTree;
    const CombinationTable* combinations = nullptr;
    // The book files holding masters of the page that are missing, as the book names them.
    std::vector<std::string> missingMasters;
};

// The update hints of the book document that boxes, guides and zoom views send.
enum UI_UpdateHint : int32_t {
    UI_HintBoxChanged = 3,   // a box's item looks different
    UI_HintBoxFlags = 4,     // a box's flags (or the selection) changed
    UI_HintPageCount = 6,    // pages were added or removed
    UI_HintBoxRelaidOut = 7, // a frame's story was laid out again
    UI_HintGuides = 14,      // a guide moved
    UI_HintScrollEnded = 16, // scrolling ended while memory is low: render what shows now
};

// What the views and the item boxes ask of the book document: the authoring mode, the update
// of all views with a hint, the modified flag, the page flows of a page frame, the selection,
// and the display flags the views share. The book document implements it; tests fake it.
class UI_ViewDocument {
public:
    virtual ~UI_ViewDocument() = default;

    // The process-wide authoring mode, as the document sees it.
    virtual bool IsAuthoring() const = 0;
    // The hint and the box it concerns (null for none) go to every view of the document.
    virtual void UpdateAllViews(int32_t hint, UI_PageItemBox* box) = 0;
    virtual void SetModifiedFlag() = 0;
    // Whether the page count changed since the document last answered (re-layout can add
    // pages).
    virtual bool PageCountChanged() = 0;

    // The page flow of that name in the page frame, made when the frame has none; null when
    // none can be made.
    virtual PageFlowEntryInterface* GetPageFlow(PageFrame& frame, std::string_view name) = 0;
    // A story of its own for a frame the person drew, running through the page flow of that
    // name on the frame's page, in that page's section; null when none can be made.
    virtual ArticleFlowEntryInterface* NewStoryFor(PageItemInterface& item,
                                                   std::string_view flowName) = 0;
    // A frame put onto a page from outside it joins the page flow of that name and, through
    // it, the story of `storyName` in its page's section; false when it could not, and a
    // document that keeps no stories joins nothing.
    virtual bool PlaceItemOnPage(PageItemInterface& /*item*/, std::string_view /*flowName*/,
                                 std::string_view /*storyName*/) {
        return false;
    }
    virtual PageItemInterface* GetSelectedItem() const = 0;
    // The size of the book's pages, micrometres.
    virtual double GetPageWidth() const = 0;
    virtual double GetPageHeight() const = 0;

    // Set while a page scroll frame scrolls: the page views then only copy their image.
    virtual void SetScrolling(int32_t scrolling) = 0;
    // The application's low-memory flag.
    virtual bool IsLowMemory() const = 0;
    // The document's repaint-suppression word is set: the page views leave their pictures and
    // pending renders as they are when asked to invalidate a part of them.
    virtual bool IsRepaintSuppressed() const { return false; }

    // What the page views draw by and report to; the answers here hold for a document that
    // keeps none of it.
    // Whether a page scroll frame is scrolling: the views then only copy their image.
    virtual bool IsScrolling() const { return false; }
    // The detail flag: frames show the names of their page flows.
    virtual bool ShowsDetail() const { return false; }
    // The default printer's printable area when the document's printable-area flag is set,
    // none otherwise: micrometres in the page's own coordinates, as item bounds are (y up from
    // the bottom edge; the printer's rectangles count from the sheet's top).
    virtual std::optional<RealRect> GetPrintableArea() const { return std::nullopt; }
    // Presentation mode (command-line switch "T"): no hover highlight.
    virtual bool IsPresentation() const { return false; }
    // The selection, the edited (hovered) item and the multiple selection; null while the
    // document keeps none, and the views keep their own.
    virtual UI_BoxSelection* GetBoxSelection() { return nullptr; }
    // The user did what a tip names; the tips are looked at again.
    virtual void NoteAction(int32_t action) { (void)action; }
    virtual void CheckTips() {}
    // The frame information bar shows the box (a box made current), or takes its new
    // geometry (the box moving under the pointer or drawn with its tracker).
    virtual void ShowFrameInformation(const UI_PageItemBox* box) { (void)box; }
    virtual void UpdateFrameInformation(const UI_PageItemBox* box) { (void)box; }
    // The window's commands look at their states again: the ones that wait for rendering show
    // disabled while a render is queued or runs, and enabled once it ends.
    virtual void UpdateCommandUI() {}

    // The page that view `viewNumber` shows (that many pages after the current one): with
    // `boxes` its boxes made again, with `guides` its guide lines; a view without a page gets
    // empty lists and an empty answer. Nothing at all when the document hands out no pages:
    // the view then keeps what it was given.
    virtual std::optional<UI_ViewPage> LoadPage(int32_t /*viewNumber*/, UI_BoxList* /*boxes*/,
                                                UI_GuideList* /*guides*/,
                                                UI_ViewMapping& /*mapping*/) {
        return std::nullopt;
    }
    // A page view selected the box (null: none).
    virtual void SelectBox(UI_PageItemBox* /*box*/) {}
    // A page view left a view mode by itself (a frame drawn with a frame tool, a zoom band
    // dragged, a tool cancelled): the document's view mode follows, so that the other views
    // and the commands' checks show the mode the view is in.
    virtual void SetViewMode(int32_t /*mode*/) {}
    // How the views walk their boxes: groups as one box until opened in authoring mode, and
    // otherwise always their members.
    virtual int32_t BoxFilterMode() const { return IsAuthoring() ? 1 : 2; }
    // The searches over a page view's boxes, walked in that filter mode, so that outside
    // authoring mode the members of groups are found and never a group: the first box hit at
    // the point (micrometres), the box of the item with that identifier, and the box after the
    // selected item's (the first one after the last box, or with nothing selected). Null for
    // none.
    virtual UI_PageItemBox* FindBoxAt(const UI_BoxList& list, const RealPoint& point) const;
    virtual UI_PageItemBox* FindBoxByGuid(const UI_BoxList& list, const UT_Guid& guid) const;
    virtual UI_PageItemBox* NextBoxAfterSelected(const UI_BoxList& list) const;
    // The book document behind the views, for the content changes that record their undo on
    // it; null for a document that records none.
    virtual UI_BookDoc* GetBookDoc() { return nullptr; }
};
