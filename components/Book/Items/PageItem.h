#pragma once

#include "Book/Items/ItemConnection.h"
#include "Book/Items/MemberIterator.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Items/PageItemRefTraits.h"
#include "Book/Items/PropertyMap.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FrameNode;
class ItemHierarchyVisitor;
class MemberCursor;

// The common base of every page item kind (text frame, basic frame, image frame, shape, group):
// identity, registration and counting as a shared persistent object, a name, the locked and
// user-modifiable flags, a style table of its own made on demand, string properties, the
// connections that make one item follow another, rotated rendering, and storage as "PageItem".
// A plain PageItem (kind 0) has no geometry and no contents; the kinds override the hooks
// below.
//
// Stored form (version 1.13): the style-table reference (a null, shared or inline table), the
// name, the locked flag (int32), the user-modifiable flag (int32), the kind's contents, then,
// only when the contents were written, the properties. Older versions lack fields: before 1.1
// the table and the name, before 1.5 the locked flag, before 1.12 the user-modifiable flag
// (read as 0), before 1.9 the properties. The connection is stored apart, by the item's
// container after all of its items (ReadConnection from 1.10 on).
class PageItem : public Registration<PageItem>,
                 public SharedCount,
                 public PersistentObject,
                 public virtual PageItemInterface {
public:
    static constexpr int32_t kKind = 0;

    PageItem();
    // The copy takes name, flags and (a copy of an inline) style table; it gets a new identity
    // and no owner, group, properties or connections, and answers the context's requests for
    // the source.
    PageItem(const PageItem& source, UT_ReferenceResolver& context);
    PageItem(const PageItem&) = delete;
    PageItem& operator=(const PageItem&) = delete;
    // Lets go of every connection, in which it leads or follows, before anything else goes.
    ~PageItem() override;

    std::string_view TypeName() const override { return "PageItem"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 13;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // PageItemInterface
    std::unique_ptr<PageItemInterface> Clone() const override;
    int32_t GetKind() const override { return kKind; }
    PageItemOwner* GetOwner() const override { return owner_; }
    bool IsFrame() const override { return false; }
    bool IsTextFrame() const override { return false; }
    bool IsImageFrame() const override { return false; }
    UT_TypedError Render(PageRenderer& renderer) override;
    UT_TypedError BeginRender() override { return UT_TypedError::Ok(); }
    UT_TypedError EndRender() override { return UT_TypedError::Ok(); }
    UT_TypedError ImageFrameRequest(const FileName& image) override;
    UT_TypedError TextFrameRequest(Text& text) override;
    PageItem* GetObject() override { return this; }
    void GetBounds(RectangleShape&) const override {}
    void GetBoundsXYWH(double&, double&, double&, double&) const override {}
    void GetContentBounds(RectangleShape& bounds) const override { GetBounds(bounds); }
    void GetContentBoundsXYWH(double& x, double& y, double& width, double& height) const override {
        GetBoundsXYWH(x, y, width, height);
    }
    bool HitTest(double x, double y) const override;
    bool ContainsPoint(const RealPoint&) const override { return false; }
    VirtualRef<StyleTable> GetStyleTableRef() override;
    const Style* GetOwnStyle() const override;
    const Style* FindStyle(std::string_view name) const override;
    UT_TypedError AddStyle(std::unique_ptr<Style> style) override;
    bool HasStyleTable() const override { return static_cast<bool>(styleTable_); }
    void SetName(std::string_view name) override { name_ = name; }
    const std::string& GetName() const override { return name_; }
    bool IsLocked() const override { return locked_; }
    bool IsFirstInContainer() const override;
    bool IsLastInContainer() const override;
    bool SetLocked(bool locked) override;
    bool IsUserModifiable() const override { return userModifiable_; }
    bool SetUserModifiable(bool modifiable) override;
    bool IsGroup() const override { return false; }
    int32_t GetGroupFlag() const override { return 0; }
    int32_t SetGroupFlag(int32_t) override { return 0; }
    UT_TypedError AddMember(PageItemInterface& member, int32_t position) override;
    PageItemInterface* GetParentGroup() const override { return parentGroup_; }
    bool FitToShape(const RectangleShape& target) override;
    bool SetShape(const Shape&) override { return false; }
    bool AdoptShape(std::unique_ptr<Shape>) override { return false; }
    bool Move(const RealVector&) override { return false; }
    bool Scale(const RealPoint&, double, double) override { return false; }
    UT_TypedError Accept(PageItemVisitor&) override { return UT_TypedError::Ok(); }
    const UT_Guid& GetGuid() const override { return guid_; }
    UT_Guid& CopyGuid(UT_Guid& out) const override;
    std::unique_ptr<MemberIterator> NewMemberIterator(int32_t selection) override;
    PageItem* GetPageItem() override { return this; }
    FrameItem* GetFrameItem() override { return nullptr; }
    ListPageItems* GetMemberList() override { return nullptr; }
    PropertyMap& GetProperties() override { return properties_; }
    ItemConnection& GetConnection() override { return connection_; }
    const std::vector<ItemConnection*>& GetAttachedConnections() const override {
        return attached_;
    }

    // Hooks of the kinds.
    // A copy of the item's kind made through the context (copy constructor with the context);
    // none for a plain item.
    virtual std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const;
    // Empties the item's contents (a frame's story link, a group's members).
    virtual void ClearContents() {}
    // Same kind and equal contents; a plain item equals nothing.
    virtual bool IsEqual(const PageItem&) const { return false; }
    virtual bool HasOwnKind() const { return GetKind() != kKind; }
    // Offers the item's class layers to the visitor; answers whether the walk went on.
    virtual bool Visit(ItemHierarchyVisitor& visitor);
    virtual bool CanAccept(int32_t) const { return true; }
    // Group membership; refused (BookError NoGroup) by every other kind.
    virtual UT_TypedError AddMemberAt(PageItem& member, int32_t position);
    virtual UT_TypedError RemoveMember(PageItem& member);
    virtual UT_TypedError MoveMemberAfter(PageItem& member, PageItem* after);
    // A group's first and last members; the item itself for every other kind.
    virtual PageItem* GetFirstMember() { return this; }
    virtual PageItem* GetLastMember() { return this; }
    // The item's own connection; read only for items stored as 1.10 or later.
    virtual UT_TypedError ReadConnection(coll::BinaryInStream& in);
    virtual UT_TypedError WriteConnection(coll::BinaryOutStream& out, bool inPlace);
    virtual std::unique_ptr<MemberCursor> NewMemberCursor(int32_t) { return nullptr; }
    // The kind's part of the stored form, between the flags and the properties.
    virtual UT_TypedError ReadContents(coll::BinaryInStream&) { return UT_TypedError::Ok(); }
    virtual UT_TypedError WriteContents(coll::BinaryOutStream&, bool) {
        return UT_TypedError::Ok();
    }
    // Draws the kind's contents, inside the item's rotation.
    virtual UT_TypedError RenderContents(PageRenderer&) { return UT_TypedError::Ok(); }
    virtual void OwnerChanged(PageItemOwner*) {}

    // Set by the item list that takes the item (and when that list's owner changes); the item
    // never clears it itself.
    void SetOwner(PageItemOwner* owner);
    // Set and cleared by the group that adds or removes the item.
    void SetParentGroup(PageItem* group) { parentGroup_ = group; }
    void AttachConnection(ItemConnection* connection);
    // Removes the first entry for the connection; nothing when it is not there.
    void DetachConnection(ItemConnection* connection);
    // After the item moved or scaled: puts it back at its offset from its own leader, then lets
    // its followers follow. Kinds with geometry call it after every change of their shape.
    void UpdateConnections();
    // When the item leaves its frame: every connection to or from it is dropped.
    void DetachAllConnections();
    // The item's table, made as an empty LocalStyleTable when it has none.
    StyleTable& EnsureStyleTable();
    StyleTable* GetStyleTable() const { return styleTable_.Get(); }

private:
    // The style table that a copy of the item starts with.
    void CopyStyleTable(const PageItem& source, UT_ReferenceResolver& context);

    VirtualInlineRef<StyleTable> styleTable_;
    std::string name_;
    bool locked_ = false;
    bool userModifiable_ = false;
    PageItemOwner* owner_ = nullptr;
    PageItem* parentGroup_ = nullptr;
    UT_Guid guid_;
    PropertyMap properties_;
    ItemConnection connection_;
    // Not owned: each belongs to its follower.
    std::vector<ItemConnection*> attached_;
};
