/*
 * Implements what the page-item kinds share: storage, copying, rotated drawing, style lookup,
 * place in a container and connections between items. Read, Write and Render do the common steps
 * and call virtual hooks for the kind's own part, while the defaults here refuse or do nothing.
 * Styles are searched in the item's own table first and then in the book's, reached through the
 * owner. Connections are read and written apart from the item, after its siblings exist. A moved
 * item has to call UpdateConnections so that its followers keep up, and a destroyed one drops its
 * connections first.
 */
#include "Book/Items/PageItem.h"

#include "Book/BookStreamStatus.h"

#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItemOwner.h"
#include "Book/Items/PageItemVisitor.h"
#include "Collections/BinaryStream.h"
#include "Graphic/PageRenderer.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "PersistentStorage/InlineRefVector.h"
#include "Shape/ShapeKinds.h"
#include "Style/LocalStyleTable.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_Matrix.h"
#include "Utility/UT_StreamHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The rotation of an item about its centre, in radians, from the item's own style.
constexpr uint32_t kRotationAttribute = style_attr::FrameReal2;

// The renderer works in millimetres, items in micrometres.
constexpr double kRendererUnitsPerMicrometre = 0.001;

// Reads a stored 32-bit flag as a boolean.
bool ReadFlag(coll::BinaryInStream& in) {
    // Any value but 0 counts as true. A failed read is not reported here, so callers test the
    // stream before they use the answer.
    int32_t value = 0;
    in.Get(value);
    return value != 0;
}

} // namespace

// PersistentRefTraits<PageItem> -----------------------------------------------------------------

std::unique_ptr<PageItem> PersistentRefTraits<PageItem>::Create() {
    return std::make_unique<PageItem>();
}

// The virtual NewItemCopy makes the copy, so it has the source's own class. A plain item gives
// null.
std::unique_ptr<PageItem> PersistentRefTraits<PageItem>::Copy(const PageItem& source,
                                                              UT_ReferenceResolver& resolver) {
    return source.NewItemCopy(resolver);
}

int32_t PersistentRefTraits<PageItem>::KindOf(const PageItem& target) {
    return target.GetKind();
}

// Works for the kinds entered in the factory beforehand. Kind 0 is entered with the null creator,
// so a plain item is not made this way.
std::unique_ptr<PageItem> PersistentRefTraits<PageItem>::CreateKind(int32_t kind) {
    return ItemFactory::Shared().Create(kind);
}

std::unique_ptr<PageItem>
PersistentRefTraits<PageItem>::CopyVirtual(const PageItem& source, UT_ReferenceResolver& resolver) {
    return source.NewItemCopy(resolver);
}

// PageItem ------------------------------------------------------------------------------------

PageItem::PageItem() {
    (void)guid_.Generate();
}

PageItem::PageItem(const PageItem& source, UT_ReferenceResolver& context)
    : PersistentObject(source), name_(source.name_), locked_(source.locked_),
      userModifiable_(source.userModifiable_) {
    (void)guid_.Generate();
    // Recorded in the base constructor, before a derived class copies its contents, so that
    // references back to the source met there can already resolve to this copy.
    RecordCopyOf(source, context);
    CopyStyleTable(source, context);
}

void PageItem::CopyStyleTable(const PageItem& source, UT_ReferenceResolver& context) {
    TakeCopyOf(styleTable_, source.styleTable_, context);
}

PageItem::~PageItem() {
    // The references that connections hold on this item must not delete it while it goes.
    SetOwned(false);
    DetachAllConnections();
}

// Fields are read in the order Write puts them, each behind the version that introduced it. An
// item stored as 1.7, for example, yields table, name, locked flag and contents; it takes no bytes
// for the user-modifiable flag or the properties.
UT_TypedError PageItem::Read(coll::BinaryInStream& in) {
    if (VersionAtLeast(1, 1)) {
        const UT_TypedError status = styleTable_.ReadVersioned(in);
        if (!status.IsOk()) {
            return status;
        }
        ReadString(in, name_);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
    }
    // Each flag is taken only when it was there to read.
    if (VersionAtLeast(1, 5)) {
        const bool locked = ReadFlag(in);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
        locked_ = locked;
    }
    // The version test has to come first: it keeps ReadFlag from consuming four bytes that belong
    // to the contents of an older item. Such an item becomes not user-modifiable, whereas a
    // missing locked flag leaves locked_ as it was.
    const bool userModifiable = VersionAtLeast(1, 12) && ReadFlag(in);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    userModifiable_ = userModifiable;
    const UT_TypedError status = ReadContents(in);
    // An item older than 1.9 ends here with the successful status of its contents, and its
    // properties stay untouched.
    if (!status.IsOk() || !VersionAtLeast(1, 9)) {
        return status;
    }
    properties_.Read(in);
    return BookStreamStatus(in);
}

// Writes every field of the current version whatever version the item was read from. The order and
// the 32-bit flags must stay in step with Read; a new field needs a higher minor version and a
// matching test there.
UT_TypedError PageItem::Write(coll::BinaryOutStream& out, bool inPlace) {
    UT_TypedError status = styleTable_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    WriteString(out, name_);
    out.Put(int32_t{locked_ ? 1 : 0});
    out.Put(int32_t{userModifiable_ ? 1 : 0});
    status = WriteContents(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    properties_.Write(out);
    return BookStreamStatus(out);
}

// The context lives for this one call, so references are resolved within this copy alone. The
// answer is null for a kind that does not override NewItemCopy.
std::unique_ptr<PageItemInterface> PageItem::Clone() const {
    CloneContext context;
    return NewItemCopy(context);
}

std::unique_ptr<PageItem> PageItem::NewItemCopy(UT_ReferenceResolver&) const {
    return nullptr;
}

// The angle starts at 0, so an item without a style of its own draws unturned. The transform, when
// there is one, is pushed before BeginRender and stays in force until after EndRender.
UT_TypedError PageItem::Render(PageRenderer& renderer) {
    double angle = 0.0;
    if (const Style* style = GetOwnStyle()) {
        (void)style->GetReal(kRotationAttribute, angle);
    }
    // Both zeros draw unturned; so does an angle that is no number, which no transform can use.
    const bool rotated = angle != 0.0 && std::isfinite(angle);
    if (rotated) {
        RectangleShape bounds;
        GetBounds(bounds);
        const RealRect& rect = bounds.Rect();
        // The centre in millimetres: bounds from 10000 to 30000 micrometres give 20000, hence 20.
        const double cx =
            (rect.min.x + (rect.max.x - rect.min.x) * 0.5) * kRendererUnitsPerMicrometre;
        const double cy =
            (rect.min.y + (rect.max.y - rect.min.y) * 0.5) * kRendererUnitsPerMicrometre;
        // Moves the centre to the origin, turns there and moves back, so the item spins in place
        // instead of swinging around the page origin.
        UT_Matrix transform;
        transform.SetTranslation(static_cast<float>(-cx), static_cast<float>(-cy));
        transform.Rotate(static_cast<float>(angle));
        transform.Translate(static_cast<float>(cx), static_cast<float>(cy));
        renderer.PushTransform(transform);
    }
    // When BeginRender fails the contents are not drawn, but EndRender still runs and the
    // transform is still popped; otherwise the rotation would carry over to whatever is drawn
    // next. The first failure is what the caller gets, and the status of EndRender is dropped.
    UT_TypedError status = BeginRender();
    if (status.IsOk()) {
        status = RenderContents(renderer);
    }
    (void)EndRender();
    if (rotated) {
        renderer.PopTransform();
    }
    return status;
}

UT_TypedError PageItem::ImageFrameRequest(const FileName&) {
    return BookError(BookError::NotImageFrame);
}

UT_TypedError PageItem::TextFrameRequest(Text&) {
    return BookError(BookError::NotTextFrame);
}

// Goes through the virtual ContainsPoint, so a kind that overrides that one method gets hit
// testing with it.
bool PageItem::HitTest(double x, double y) const {
    return ContainsPoint(RealPoint(x, y));
}

StyleTable* BookStyleTableOf(const PageItemInterface& item) {
    const PageItemOwner* frame = item.GetOwner();
    return frame != nullptr ? frame->BookStyleTable() : nullptr;
}

// Asking for the reference creates the table when there is none, after which HasStyleTable answers
// true. Use GetStyleTable to look without creating.
VirtualRef<StyleTable> PageItem::GetStyleTableRef() {
    return VirtualRef<StyleTable>(&EnsureStyleTable());
}

// The item's name serves as the name of its style. As FindStyle falls back to the book, a book
// style of that name also applies, including to the rotation in Render.
const Style* PageItem::GetOwnStyle() const {
    return name_.empty() ? nullptr : FindStyle(name_);
}

// A style in the item's table hides one of the same name in the book. An item without an owner has
// no book table to fall back on.
const Style* PageItem::FindStyle(std::string_view name) const {
    if (styleTable_) {
        if (const Style* style = styleTable_->FindStyle(name)) {
            return style;
        }
    }
    const StyleTable* book = BookStyleTableOf(*this);
    return book != nullptr ? book->FindStyle(name) : nullptr;
}

// A null style answers Ok and does not bring an empty table into being.
UT_TypedError PageItem::AddStyle(std::unique_ptr<Style> style) {
    if (style != nullptr) {
        (void)EnsureStyleTable().Styles().Insert(std::move(style));
    }
    return UT_TypedError::Ok();
}

// Group membership is tested before the owner, because a group's members know the page frame too
// but are placed within their group.
bool PageItem::IsFirstInContainer() const {
    const PageItemInterface* self = this;
    if (parentGroup_ != nullptr) {
        // The group's own list: its first leaf is never a member that is itself a group.
        const ListPageItems* members = parentGroup_->GetMemberList();
        return members != nullptr && members->GetCount() != 0 && members->ItemAt(0) == this;
    }
    return owner_ != nullptr && owner_->FirstItem() == self;
}

bool PageItem::IsLastInContainer() const {
    const PageItemInterface* self = this;
    if (parentGroup_ != nullptr) {
        const ListPageItems* members = parentGroup_->GetMemberList();
        // The count is unsigned, so the test for 0 must come before the subtraction, which would
        // otherwise wrap around to a huge index.
        return members != nullptr && members->GetCount() != 0 &&
               members->ItemAt(members->GetCount() - 1) == this;
    }
    return owner_ != nullptr && owner_->LastItem() == self;
}

// Answers the previous setting, not whether the change succeeded, which lets a caller restore it
// later. SetUserModifiable does the same.
bool PageItem::SetLocked(bool locked) {
    return std::exchange(locked_, locked);
}

bool PageItem::SetUserModifiable(bool modifiable) {
    return std::exchange(userModifiable_, modifiable);
}

// Turns the interface into its PageItem and leaves the work to AddMemberAt, the method a group
// overrides.
UT_TypedError PageItem::AddMember(PageItemInterface& member, int32_t position) {
    PageItem* item = member.GetPageItem();
    if (item == nullptr) {
        return BookError(BookError::NoGroup);
    }
    return AddMemberAt(*item, position);
}

bool PageItem::FitToShape(const RectangleShape& target) {
    const RealRect& to = target.Rect();
    const double width = to.max.x - to.min.x;
    const double height = to.max.y - to.min.y;
    // Only the size of the extent counts here: a target with its corners swapped passes and leads
    // to a negative factor.
    if (std::fabs(width) <= kGeometryTolerance || std::fabs(height) <= kGeometryTolerance) {
        return false;
    }
    RectangleShape bounds;
    GetBounds(bounds);
    const RealRect& from = bounds.Rect();
    const double fromWidth = from.max.x - from.min.x;
    const double fromHeight = from.max.y - from.min.y;
    // An item without extent on an axis cannot be stretched onto the target: no factor would
    // take it there.
    if (!(fromWidth > kGeometryTolerance) || !(fromHeight > kGeometryTolerance)) {
        return false;
    }
    // The move comes first so that the item's minimum corner lies on the fixed point of the
    // scaling. An item from (1000, 1000) to (3000, 2000) fitted to (0, 0)-(4000, 4000) moves by
    // (-1000, -1000), then scales by 2 and 4.
    if (!Move(to.min - from.min)) {
        return false;
    }
    return Scale(to.min, width / fromWidth, height / fromHeight);
}

UT_Guid& PageItem::CopyGuid(UT_Guid& out) const {
    out = guid_;
    return out;
}

// The iterator itself is never null: a kind without members supplies a null cursor, and the
// iterator then yields nothing.
std::unique_ptr<MemberIterator> PageItem::NewMemberIterator(int32_t selection) {
    return std::make_unique<MemberIterator>(NewMemberCursor(selection));
}

bool PageItem::Visit(ItemHierarchyVisitor& visitor) {
    return visitor.VisitPageItem(*this);
}

UT_TypedError PageItem::AddMemberAt(PageItem&, int32_t) {
    return BookError(BookError::NoGroup);
}

UT_TypedError PageItem::RemoveMember(PageItem&) {
    return BookError(BookError::NoGroup);
}

UT_TypedError PageItem::MoveMemberAfter(PageItem&, PageItem*) {
    return BookError(BookError::NoGroup);
}

UT_TypedError PageItem::ReadConnection(coll::BinaryInStream& in) {
    // Nothing is consumed for an older item, as its container stored no connection for it.
    if (!VersionAtLeast(1, 10)) {
        return UT_TypedError::Ok();
    }
    const UT_TypedError status = connection_.Read(in);
    // A connection belongs to the item that follows: one naming another follower (a damaged
    // book) would move an item that does not know of it.
    if (status.IsOk() && connection_.IsSet() && connection_.GetFollower() != this) {
        connection_.Detach();
    }
    return status;
}

// Writes the connection even when it is not set, since ReadConnection expects one for each item of
// the current version.
UT_TypedError PageItem::WriteConnection(coll::BinaryOutStream& out, bool inPlace) {
    return connection_.Write(out, inPlace);
}

// The owner is stored before the hook runs, so an override of OwnerChanged already sees the new
// one through GetOwner. The hook runs even when the owner is the same as before.
void PageItem::SetOwner(PageItemOwner* owner) {
    owner_ = owner;
    OwnerChanged(owner);
}

// Repeats are not filtered: a connection attached twice has two entries and needs two calls of
// DetachConnection.
void PageItem::AttachConnection(ItemConnection* connection) {
    if (connection != nullptr) {
        attached_.push_back(connection);
    }
}

void PageItem::DetachConnection(ItemConnection* connection) {
    const auto found = std::find(attached_.begin(), attached_.end(), connection);
    if (found != attached_.end()) {
        attached_.erase(found);
    }
}

// The item first settles against its own leader, so that its followers then follow the final
// position. Connections attached during the walk are not visited in this pass.
void PageItem::UpdateConnections() {
    if (connection_.IsSet()) {
        connection_.Follow();
    }
    // A follower that moves may attach or detach connections of this item; walk a copy.
    const std::vector<ItemConnection*> followers = attached_;
    for (ItemConnection* connection : followers) {
        // An entry that has left the live list may belong to a follower that no longer exists, so
        // the pointer is compared but not followed.
        if (std::find(attached_.begin(), attached_.end(), connection) != attached_.end()) {
            connection->Follow();
        }
    }
}

void PageItem::DetachAllConnections() {
    while (!attached_.empty()) {
        ItemConnection* connection = attached_.front();
        // Erased before Detach, so that a call back into DetachConnection finds nothing to remove.
        // Each pass takes out one entry itself, and the loop therefore does not depend on Detach
        // to end.
        attached_.erase(attached_.begin());
        connection->Detach();
    }
    connection_.Detach();
}

StyleTable& PageItem::EnsureStyleTable() {
    if (!styleTable_) {
        // Made on first need, so items without styles of their own carry no table. Later calls
        // give the same one.
        styleTable_.AssignPointer(new LocalStyleTable);
    }
    return *styleTable_;
}
