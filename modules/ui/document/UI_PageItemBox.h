#pragma once

#include "Shape/ShapeKinds.h"
#include "Utility/UT_Guid.h"
#include "Utility/UT_IntRect.h"
#include "WindowsUtility/WU_DrawingSurface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PageItemInterface;
class Style;
class StyleTable;
class TipState;
class UI_MappingContext;
class UI_PageItemBox;
class UI_BoxCommandHost;
class UI_ViewDocument;
class UI_ViewMapping;
struct RealPoint;

// The member boxes of a group box, in member order; the group box owns them.
using UI_BoxMembers = std::vector<std::unique_ptr<UI_PageItemBox>>;

// The outline pens of the boxes: one colour per kind, solid, or dotted for an item whose second
// flag is set; every box's highlight is white.
enum class UI_BoxPenKind : uint8_t { Shape, TextFrame, ImageFrame, Highlight };
WU_Pen UI_BoxPen(UI_BoxPenKind kind, bool dotted);

// The style sheets the boxes open on their items' styles.
enum class UI_StyleSheetKind : uint8_t { TextFrame, ImageFrame, Shape, Line };

// What a box hands the style sheet it opens: the kind, the caption, a copy of the item's style
// to load the pages from (`isNew`: the item had none, so the sheet gives the copy its
// defaults), and the page index remembered for the kind, which the sheet updates when it
// closes with OK. On Apply or OK with a changed page the sheet calls the box's ApplyStyleSheet.
struct UI_StyleSheetRequest {
    UI_StyleSheetKind kind;
    uint32_t captionId;
    Style& style;
    bool isNew;
    int32_t& rememberedPage;
};
using UI_StyleSheetRunner = std::function<void(UI_PageItemBox&, UI_StyleSheetRequest&)>;
// Installed by the style sheets; without one EditProperties opens nothing.
void UI_SetStyleSheetRunner(UI_StyleSheetRunner runner);

// Pops up the menu of that id at a screen point, its commands going to the main window;
// installed by the main window (tests record the calls).
using UI_BoxMenuRunner = std::function<void(const UT_IntPoint& screenPoint, uint32_t menuId)>;
void UI_SetBoxMenuRunner(UI_BoxMenuRunner runner);

// A page item as the page views and the document's box lists handle it: its title, its pens,
// hit tests, new geometry, its own style, its flags and the flow a frame belongs to. Boxes
// are short-lived views of items; many callers clone one for a single operation.
//
// A box borrows its item, unless it made it (Duplicate, a group box's new group): then it owns
// it and deletes it with itself, until a container takes the item over (ReleaseItem).
class UI_PageItemBox {
public:
    UI_PageItemBox(PageItemInterface& item, UI_ViewDocument& document);
    UI_PageItemBox(const UI_PageItemBox& other);
    UI_PageItemBox& operator=(const UI_PageItemBox&) = delete;
    virtual ~UI_PageItemBox();

    // A new box of the same class on the same item and document, owning nothing.
    virtual std::unique_ptr<UI_PageItemBox> Clone() const = 0;
    // A clone showing a new copy of the item, which the clone owns; null when the item cannot
    // be copied.
    virtual std::unique_ptr<UI_PageItemBox> Duplicate() const;

    // Whether a person may pick and change the box: in authoring mode any box; outside it only
    // a frame with a story whose item is marked as the person's (frame boxes answer that).
    virtual bool IsEditable() const;
    // Hint 3 with this box.
    void UpdateViews();
    virtual void Refresh();
    // A point in micrometres: the box is editable and its item holds the point.
    virtual bool HitTest(const RealPoint& point) const;
    // Fits the item onto the rectangle; false when the item refuses.
    virtual bool SetBounds(const RectangleShape& rect);
    bool SetShape(const Shape& shape);
    virtual void GetTitle(std::string& title) const = 0;

    WU_Pen GetHighlightPen() const;
    virtual WU_Pen GetOutlinePen() const;
    virtual void ShowContextMenu(const UT_IntPoint& screenPoint);
    virtual void EditProperties() = 0;
    // Takes out the colours a new item style must not carry.
    virtual void InitItemStyle(Style& style) const;
    virtual bool NeedsRelayout(const Style& style) const;
    virtual uint32_t StyleAspects(int32_t aspect, bool forSheet) const = 0;

    // Groups (a group box answers these).
    virtual int32_t SetOpen(int32_t open);
    virtual bool IsOpen() const;
    virtual bool IsGroup() const;
    virtual bool AddMember(PageItemInterface& item);
    virtual const UI_BoxMembers* GetMembers() const;
    // The same members for a box list taking one out; null for a box without members.
    virtual UI_BoxMembers* GetMutableMembers();
    // Frames keep the name of their page flow across a move or copy (frame and group boxes).
    virtual bool RememberFlow();
    virtual bool RestoreFlow();

    // The tip actions of a box (frame boxes).
    virtual int32_t SelectTip() const;
    virtual int32_t DoubleClickTip() const;
    virtual int32_t ContextMenuTip() const;
    virtual int32_t DropTip() const;
    // The box feeds (value 1) or stops feeding (0) the tips' idea of what the user works on:
    // image and text frame boxes set their word of the state; other boxes leave it alone.
    virtual void SetTipState(TipState& state, int32_t value) const;

    // The double-click commands of a frame (code 0 plain, -2 with Ctrl, -5 with Shift), run in
    // a page view; nonzero when the box handled it and now runs an edit of its own. A box
    // without commands answers 0.
    virtual int32_t RunCommand(int32_t code, UI_BoxCommandHost& view) {
        (void)code;
        (void)view;
        return 0;
    }
    // Whether the command of that code runs now, and its menu text (false: none); the main
    // window's Frame Command items show them for the selected frame.
    virtual bool CommandEnabled(int32_t code) const {
        (void)code;
        return false;
    }
    virtual bool CommandMenuText(int32_t code, std::string& text) const {
        (void)code;
        (void)text;
        return false;
    }
    // An edit the box runs (in place or in another program) and its end.
    virtual bool IsEditing() const { return false; }
    virtual void EndEdit() {}
    // Drags the box's content out (a press on a frame in select mode).
    virtual void StartDrag() {}

    // The Apply and OK path of the style sheets: a copy of the item's style (a new one when it
    // has none) named as the item style, with the sheet's changed pages stored into it,
    // replaces the item's style.
    virtual void ApplyStyleSheet(const std::function<void(Style&)>& storePages);

    // The view rectangle through the mapping becomes the bounds; SetBounds's answer.
    bool SetBoundsFromView(const UT_IntRect& viewRect, UI_ViewMapping& mapping);
    void ShowMenu(const UT_IntPoint& screenPoint, uint32_t menuId) const;

    // The item's own style, made as the item style (in the item's own table, not the book's)
    // when the item has none under its style name; null when the item has no table.
    Style* GetItemStyle();
    // A copy of the style, named as the item style, becomes the item's style.
    void SetItemStyle(const Style& style, bool update);

    void SetLocked(bool locked);
    void SetSecondItemFlag(bool value);
    bool GetSecondItemFlag() const;
    const UT_Guid& GetItemGuid() const;
    // The name of the page flow the item's frame belongs to; empty for no frame or no flow.
    std::string GetFlowName() const;
    // The flow name in a grey box, blue, at the frame's left edge one text line above its
    // bottom edge (logical y grows upward); nothing for a frame without flow. `font` is the
    // label font, its height in device units.
    void DrawFlowLabel(WU_DrawingSurface& surface, const UI_MappingContext& context,
                       UI_ViewMapping& mapping, const WU_TextFont& font);

    PageItemInterface& Item() const { return *item_; }
    UI_ViewDocument& Document() const { return document_; }
    bool OwnsItem() const { return ownsItem_; }
    // The box stops owning its item (a container has taken it over).
    void ReleaseItem() { ownsItem_ = false; }
    // The item's geometry as last read (SetBoundsFromView, DrawFlowLabel, ReadBounds).
    const RectangleShape& Bounds() const { return bounds_; }
    const RectangleShape& ReadBounds();

protected:
    // The item becomes `item`, owned by this box.
    void AdoptItem(std::unique_ptr<PageItemInterface> item);
    // The shared part of every kind's EditProperties: the item's style with the older colours
    // moved to `colour` and `tint` (none: 0), copied, handed to the installed sheet.
    void RunStyleSheet(UI_StyleSheetKind kind, uint32_t captionId, uint32_t colour, uint32_t tint,
                       int32_t& rememberedPage);
    StyleTable* ItemStyleTable() const;

private:
    PageItemInterface* item_;
    UI_ViewDocument& document_;
    bool ownsItem_ = false;
    RectangleShape bounds_;
};

// The name items' own styles go by: string 10076, "_Item Style" when it cannot be loaded.
std::string UI_ItemStyleName();
