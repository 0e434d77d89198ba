/*
 * Connects a page item with its document's views: geometry, flags and styles are passed on to the
 * item, and changes of flags or style then mark the document modified. Style changes work on a
 * copy that replaces the item's own entry in its style table under one common name. Style sheets
 * and context menus are run by functions installed from outside; until they are set, those
 * requests open nothing. Many methods here are plain defaults for boxes that are no group and show
 * no flow. A box normally points at an item it does not own; AdoptItem makes it the owner.
 */
#include "ui/document/UI_PageItemBox.h"

#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_MappingContext.h"
#include "ui/kit/UI_ViewMapping.h"

#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageFlowEntryInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleColours.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Messages.h"

#include <utility>

namespace {

// The runner lives in a function-local static, built at first use, so installing it does not
// depend on the order in which other statics are initialised.
UI_StyleSheetRunner& StyleSheetRunner() {
    static UI_StyleSheetRunner runner;
    return runner;
}

UI_BoxMenuRunner& BoxMenuRunner() {
    static UI_BoxMenuRunner runner;
    return runner;
}

constexpr UT_Colour kGreen{0, 255, 0, 255};
constexpr UT_Colour kBlue{0, 0, 255, 255};
constexpr UT_Colour kRed{255, 0, 0, 255};
constexpr UT_Colour kWhite{255, 255, 255, 255};
constexpr UT_Colour kLabelGrey{200, 200, 200, 255};

} // namespace

// The kind chooses the colour and dotted only the line style. The box's own pens pass the item's
// user-modifiable flag as dotted, so such items are drawn with dotted lines.
WU_Pen UI_BoxPen(UI_BoxPenKind kind, bool dotted) {
    UT_Colour colour = kGreen;
    switch (kind) {
    case UI_BoxPenKind::Shape:
        break;
    case UI_BoxPenKind::TextFrame:
        colour = kBlue;
        break;
    case UI_BoxPenKind::ImageFrame:
        colour = kRed;
        break;
    case UI_BoxPenKind::Highlight:
        colour = kWhite;
        break;
    }
    return WU_Pen{dotted ? WU_PenStyle::Dot : WU_PenStyle::Solid, 0.0, colour};
}

void UI_SetStyleSheetRunner(UI_StyleSheetRunner runner) {
    StyleSheetRunner() = std::move(runner);
}

void UI_SetBoxMenuRunner(UI_BoxMenuRunner runner) {
    BoxMenuRunner() = std::move(runner);
}

// Style changes in this class file the item's style under this name; the literal serves when the
// resource string is not available.
std::string UI_ItemStyleName() {
    if (std::optional<std::string> name = FormatResourceString(10076)) {
        return *name;
    }
    return "_Item Style";
}

UI_PageItemBox::UI_PageItemBox(PageItemInterface& item, UI_ViewDocument& document)
    : item_(&item), document_(document) {}

// The copy points at the same item but does not take over ownsItem_: two owning boxes would delete
// the item twice.
UI_PageItemBox::UI_PageItemBox(const UI_PageItemBox& other)
    : item_(other.item_), document_(other.document_), bounds_(other.bounds_) {}

UI_PageItemBox::~UI_PageItemBox() {
    if (ownsItem_) {
        delete item_;
    }
}

// Takes ownership of the item and deletes the one held before only if this box owned it; a
// borrowed item is just let go.
void UI_PageItemBox::AdoptItem(std::unique_ptr<PageItemInterface> item) {
    if (ownsItem_) {
        delete item_;
    }
    item_ = item.release();
    ownsItem_ = true;
}

// The item is cloned first, so an item that cannot be copied gives null before a box is made.
// Clone alone yields a box on the original item; AdoptItem then points it at the copy and ties the
// copy's lifetime to the new box.
std::unique_ptr<UI_PageItemBox> UI_PageItemBox::Duplicate() const {
    std::unique_ptr<PageItemInterface> copy = item_->Clone();
    if (copy == nullptr) {
        return nullptr;
    }
    std::unique_ptr<UI_PageItemBox> box = Clone();
    box->AdoptItem(std::move(copy));
    return box;
}

bool UI_PageItemBox::IsEditable() const {
    // Shapes and groups hold no content a person fills in: only authors pick them, whatever the
    // item's flags say. Frames answer for themselves.
    return document_.IsAuthoring();
}

void UI_PageItemBox::UpdateViews() {
    document_.UpdateAllViews(UI_HintBoxChanged, this);
}

void UI_PageItemBox::Refresh() {
    UpdateViews();
}

// Editability counts as well as position: outside authoring mode a box that keeps the default
// IsEditable is not hit even when the point lies inside its item.
bool UI_PageItemBox::HitTest(const RealPoint& point) const {
    return IsEditable() && item_->ContainsPoint(point);
}

bool UI_PageItemBox::SetBounds(const RectangleShape& rect) {
    return item_->FitToShape(rect);
}

bool UI_PageItemBox::SetShape(const Shape& shape) {
    return item_->SetShape(shape);
}

WU_Pen UI_PageItemBox::GetHighlightPen() const {
    return UI_BoxPen(UI_BoxPenKind::Highlight, GetSecondItemFlag());
}

WU_Pen UI_PageItemBox::GetOutlinePen() const {
    return UI_BoxPen(UI_BoxPenKind::Shape, GetSecondItemFlag());
}

void UI_PageItemBox::ShowContextMenu(const UT_IntPoint&) {}

// Called by GetItemStyle on a newly made style before it is added to the item. This default
// removes the second and third colours and tints.
void UI_PageItemBox::InitItemStyle(Style& style) const {
    for (uint32_t id : {style_attr::ThirdColour, style_attr::SecondColour, style_attr::ThirdTint,
                        style_attr::SecondTint}) {
        style.RemoveAttribute(id);
    }
}

bool UI_PageItemBox::NeedsRelayout(const Style&) const {
    return false;
}

// From here to DropTip stand the answers of a box that is no group, has no members, cannot be
// opened, remembers no flow and has no tips: zero, false or null.
int32_t UI_PageItemBox::SetOpen(int32_t) {
    return 0;
}
bool UI_PageItemBox::IsOpen() const {
    return false;
}
bool UI_PageItemBox::IsGroup() const {
    return false;
}
bool UI_PageItemBox::AddMember(PageItemInterface&) {
    return false;
}
const UI_BoxMembers* UI_PageItemBox::GetMembers() const {
    return nullptr;
}
UI_BoxMembers* UI_PageItemBox::GetMutableMembers() {
    return nullptr;
}
bool UI_PageItemBox::RememberFlow() {
    return false;
}
bool UI_PageItemBox::RestoreFlow() {
    return false;
}
int32_t UI_PageItemBox::SelectTip() const {
    return 0;
}
int32_t UI_PageItemBox::DoubleClickTip() const {
    return 0;
}
int32_t UI_PageItemBox::ContextMenuTip() const {
    return 0;
}
int32_t UI_PageItemBox::DropTip() const {
    return 0;
}

void UI_PageItemBox::SetTipState(TipState& /*state*/, int32_t /*value*/) const {}

StyleTable* UI_PageItemBox::ItemStyleTable() const {
    return item_->GetStyleTableRef().Get();
}

// Replaces the item's own style with a changed copy. The callback writes to the copy while the old
// style is still in the table, and the old entry is removed before the new one is added, since
// both may bear the same name. An item without an own style starts from an empty one.
void UI_PageItemBox::ApplyStyleSheet(const std::function<void(Style&)>& storePages) {
    StyleTable* table = ItemStyleTable();
    if (table == nullptr) {
        return;
    }
    const std::string oldName = item_->GetName();
    const Style* old = table->FindOwnStyle(oldName);
    auto style = old != nullptr ? std::make_unique<Style>(*old) : std::make_unique<Style>();
    style->SetName(UI_ItemStyleName());
    storePages(*style);
    if (old != nullptr) {
        table->Styles().Remove(oldName);
    }
    // Read after storePages has run and before the style is moved away, so the item is given the
    // name that the style really ends up with.
    const std::string name = style->GetName();
    (void)item_->AddStyle(std::move(style));
    item_->SetName(name);
    UpdateViews();
    document_.SetModifiedFlag();
}

// Hands the runner a copy of the item's own style, or an empty style marked as new, so that edits
// do not land in the table's style directly. ApplyStyleSheet is the way to put changed pages into
// the item.
void UI_PageItemBox::RunStyleSheet(UI_StyleSheetKind kind, uint32_t captionId, uint32_t colour,
                                   uint32_t tint, int32_t& rememberedPage) {
    StyleTable* table = ItemStyleTable();
    if (table == nullptr) {
        return;
    }
    std::unique_ptr<Style> copy;
    Style* style = table->FindOwnStyle(item_->GetName());
    const bool isNew = style == nullptr;
    // The colour and the tint are moved separately, each only when the kind's own attribute is
    // absent, so a value already set is kept. This changes the table's style itself, before the
    // copy is made, so the copy carries the moved values too.
    if (style != nullptr) {
        // Older books kept every kind's colour in the main colour and tint.
        if (!HasStylePaletteColour(*style, colour)) {
            (void)MoveStylePaletteColour(*style, style_attr::MainColour, colour);
        }
        if (!HasStyleTint(*style, tint)) {
            (void)MoveStyleTint(*style, style_attr::MainTint, tint);
        }
        copy = std::make_unique<Style>(*style);
    } else {
        copy = std::make_unique<Style>();
    }
    if (StyleSheetRunner()) {
        UI_StyleSheetRequest request{kind, captionId, *copy, isNew, rememberedPage};
        StyleSheetRunner()(*this, request);
    }
}

// bounds_ takes the requested rectangle whether or not the item accepts it; the result tells
// which, and ReadBounds fetches the item's actual bounds.
bool UI_PageItemBox::SetBoundsFromView(const UT_IntRect& viewRect, UI_ViewMapping& mapping) {
    bounds_ = mapping.ViewToDocRect(viewRect);
    return SetBounds(bounds_);
}

void UI_PageItemBox::ShowMenu(const UT_IntPoint& screenPoint, uint32_t menuId) const {
    if (BoxMenuRunner()) {
        BoxMenuRunner()(screenPoint, menuId);
    }
}

// Returns the item's own style and makes one when there is none, so merely asking can add a style
// to the item. Null means that the item has no style table or refused the new style. The pointer
// belongs to the table, not to the caller.
Style* UI_PageItemBox::GetItemStyle() {
    StyleTable* table = ItemStyleTable();
    if (table == nullptr) {
        return nullptr;
    }
    if (Style* own = table->FindOwnStyle(item_->GetName())) {
        return own;
    }
    auto style = std::make_unique<Style>(UI_ItemStyleName(), nullptr, "");
    InitItemStyle(*style);
    const std::string name = style->GetName();
    if (!item_->AddStyle(std::move(style)).IsOk()) {
        return nullptr;
    }
    // The unique_ptr was moved into the item, so the style is looked up again by the name kept
    // beforehand.
    return table->FindOwnStyle(name);
}

// Puts a copy of the style in place of the item's own one. With update false the views are left
// alone, but the document is still marked modified.
void UI_PageItemBox::SetItemStyle(const Style& style, bool update) {
    StyleTable* table = ItemStyleTable();
    if (table == nullptr) {
        return;
    }
    // Copied before the old entry is removed, because the caller may pass the very style
    // GetItemStyle returned; the argument is not read after this line.
    auto copy = std::make_unique<Style>(style);
    copy->SetName(UI_ItemStyleName());
    const std::string oldName = item_->GetName();
    if (table->FindOwnStyle(oldName) != nullptr) {
        table->Styles().Remove(oldName);
    }
    const std::string name = copy->GetName();
    // Asked while copy still holds the style, since the next step moves it away. The answer is
    // acted on only after the item has the new style and name, so that Refresh works with the new
    // values.
    const bool relayout = update && NeedsRelayout(*copy);
    (void)item_->AddStyle(std::move(copy));
    item_->SetName(name);
    if (update) {
        if (relayout) {
            Refresh();
        }
        UpdateViews();
    }
    document_.SetModifiedFlag();
}

// Like SetSecondItemFlag, marks the document modified and sends the views the flags hint rather
// than the general box-changed one. Both do so even when the value stays the same.
void UI_PageItemBox::SetLocked(bool locked) {
    item_->SetLocked(locked);
    document_.SetModifiedFlag();
    document_.UpdateAllViews(UI_HintBoxFlags, this);
}

void UI_PageItemBox::SetSecondItemFlag(bool value) {
    item_->SetUserModifiable(value);
    document_.SetModifiedFlag();
    document_.UpdateAllViews(UI_HintBoxFlags, this);
}

bool UI_PageItemBox::GetSecondItemFlag() const {
    return item_->IsUserModifiable();
}

const UT_Guid& UI_PageItemBox::GetItemGuid() const {
    return item_->GetGuid();
}

// Empty both for an item that is no frame and for a frame without a page flow, which is why
// DrawFlowLabel then draws nothing.
std::string UI_PageItemBox::GetFlowName() const {
    const auto* frame = dynamic_cast<const FrameItemInterface*>(item_);
    if (frame == nullptr) {
        return std::string();
    }
    const PageFlowEntryInterface* flow = frame->GetPageFlow();
    return flow != nullptr ? flow->GetName() : std::string();
}

// Refreshes bounds_ from the item and returns a reference to it, so a later call or
// SetBoundsFromView changes what the caller sees; copy the value to keep it.
const RectangleShape& UI_PageItemBox::ReadBounds() {
    item_->GetBounds(bounds_);
    return bounds_;
}

void UI_PageItemBox::DrawFlowLabel(WU_DrawingSurface& surface, const UI_MappingContext& context,
                                   UI_ViewMapping& mapping, const WU_TextFont& font) {
    const std::string name = GetFlowName();
    if (name.empty()) {
        return;
    }
    // The spaces are part of the measured text, so the grey background reaches a little past the
    // name on both sides.
    const std::string text = " " + name + " ";
    const UT_IntRect view = mapping.DocToViewRect(ReadBounds());
    // The text's top stands one line above the frame's bottom edge; logical y grows upward, so
    // in device units it lies one line height above the bottom edge's device row.
    const UT_IntPoint corner = context.LPtoDP(UT_IntPoint{view.left, view.bottom});
    // With the bottom edge at device row 500 and a font height of 12, top is 488 and the
    // background covers rows 488 to 500, just inside the frame's lower edge.
    const double top = corner.y - font.height;
    const double width = surface.TextWidth(text, font);
    // Save and Restore enclose the pen and brush changes, so the caller's drawing state is kept.
    // The background goes first, or it would cover the text.
    surface.Save();
    surface.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, kLabelGrey});
    surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, kLabelGrey});
    surface.Rectangle(WU_DeviceRect{double(corner.x), top, corner.x + width, top + font.height});
    surface.Text(WU_DevicePoint{double(corner.x), top}, text, font, kBlue, WU_TextAnchor::Top);
    surface.Restore();
}
