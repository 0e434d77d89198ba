#pragma once

#include "Style/StyleTable.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileName;
class FrameItem;
class ItemConnection;
class ListPageItems;
class MemberIterator;
class PageItem;
class PageItemOwner;
class PageItemVisitor;
class PageRenderer;
class PropertyMap;
class RectangleShape;
class Shape;
class Style;
class Text;
class UT_Guid;
struct RealPoint;
struct RealVector;

// The interface through which every part of the system handles a page item without knowing its
// kind: frames and the frame tree hold items through it, flows and lists store it, the renderer
// draws through it, the views edit through it. Each kind's own interfaces derive from it
// virtually, so an item of any kind holds exactly one PageItemInterface and the same pointer
// serves every caller. PageItem implements it for all kinds; the kinds override what concerns
// them.
//
// Geometry is in micrometres; flags read as booleans and the setters answer the old value.
class PageItemInterface {
public:
    virtual ~PageItemInterface() = default;

    // A copy of the item made through a fresh copy context; none when the kind cannot be
    // copied (a plain PageItem).
    virtual std::unique_ptr<PageItemInterface> Clone() const = 0;
    // The item factory's number of the item's class (ItemFactory.h).
    virtual int32_t GetKind() const = 0;
    virtual PageItemOwner* GetOwner() const = 0;
    virtual bool IsFrame() const = 0;
    virtual bool IsTextFrame() const = 0;
    virtual bool IsImageFrame() const = 0;

    // Draws the item, turned about its centre by the rotation of its own style.
    virtual UT_TypedError Render(PageRenderer& renderer) = 0;
    virtual UT_TypedError BeginRender() = 0;
    virtual UT_TypedError EndRender() = 0;
    // Hand an image or a text to the story the frame shows; refused by every other kind.
    virtual UT_TypedError ImageFrameRequest(const FileName& image) = 0;
    virtual UT_TypedError TextFrameRequest(Text& text) = 0;

    // The item object behind the interface; a kind's own interfaces are reached from it.
    virtual PageItem* GetObject() = 0;
    // Items without geometry leave the out values as they are.
    virtual void GetBounds(RectangleShape& bounds) const = 0;
    virtual void GetBoundsXYWH(double& x, double& y, double& width, double& height) const = 0;
    virtual void GetContentBounds(RectangleShape& bounds) const = 0;
    virtual void GetContentBoundsXYWH(double& x, double& y, double& width,
                                      double& height) const = 0;
    virtual bool HitTest(double x, double y) const = 0;
    virtual bool ContainsPoint(const RealPoint& point) const = 0;

    // The item's own table, made empty when it has none yet.
    virtual VirtualRef<StyleTable> GetStyleTableRef() = 0;
    // The style named like the item; none for an unnamed item.
    virtual const Style* GetOwnStyle() const = 0;
    // The item's own table first, then the book's.
    virtual const Style* FindStyle(std::string_view name) const = 0;
    // Into the item's own table (made on demand), replacing a style of the same name.
    virtual UT_TypedError AddStyle(std::unique_ptr<Style> style) = 0;
    virtual bool HasStyleTable() const = 0;

    virtual void SetName(std::string_view name) = 0;
    virtual const std::string& GetName() const = 0;
    // While locked, the framed kinds and shapes refuse a new shape.
    virtual bool IsLocked() const = 0;
    // Whether the item stands first (last) in the list that holds it: its group's member list
    // (a member that is a group counts as itself), else its frame's items; false for neither.
    virtual bool IsFirstInContainer() const = 0;
    virtual bool IsLastInContainer() const = 0;
    virtual bool SetLocked(bool locked) = 0;
    // Outside the authoring mode the application offers some edits of an item (deleting it
    // among them) only when this is set; the model just keeps it.
    virtual bool IsUserModifiable() const = 0;
    virtual bool SetUserModifiable(bool modifiable) = 0;

    virtual bool IsGroup() const = 0;
    virtual int32_t GetGroupFlag() const = 0;
    virtual int32_t SetGroupFlag(int32_t flag) = 0;
    // Into a group at a 1-based position; refused (BookError NoGroup) by every other kind.
    virtual UT_TypedError AddMember(PageItemInterface& member, int32_t position) = 0;
    virtual PageItemInterface* GetParentGroup() const = 0;

    // Moves and scales the item onto the rectangle; false when the rectangle is too thin or the
    // item cannot move or scale.
    virtual bool FitToShape(const RectangleShape& target) = 0;
    // A copy of the shape; false when refused (no geometry, or locked).
    virtual bool SetShape(const Shape& shape) = 0;
    // Takes the shape; false when refused, and the shape is then deleted.
    virtual bool AdoptShape(std::unique_ptr<Shape> shape) = 0;
    virtual bool Move(const RealVector& offset) = 0;
    virtual bool Scale(const RealPoint& origin, double xFactor, double yFactor) = 0;
    virtual UT_TypedError Accept(PageItemVisitor& visitor) = 0;

    virtual const UT_Guid& GetGuid() const = 0;
    virtual UT_Guid& CopyGuid(UT_Guid& out) const = 0;
    // The members of a group in order; nothing for other kinds. The argument is passed to the
    // kind's cursor, which may ignore it.
    virtual std::unique_ptr<MemberIterator> NewMemberIterator(int32_t selection) = 0;
    virtual PageItem* GetPageItem() = 0;
    virtual FrameItem* GetFrameItem() = 0;
    virtual ListPageItems* GetMemberList() = 0;
    virtual PropertyMap& GetProperties() = 0;
    virtual ItemConnection& GetConnection() = 0;
    virtual const std::vector<ItemConnection*>& GetAttachedConnections() const = 0;
};
