#pragma once

#include "FileStorage/RegisteredObject.h"
#include "GraphicSupport/RealPoint.h"
#include "PersistentStorage/PersistentCollection.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_ReferenceResolver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A loose item of a book's workspace: a name, a position and one number, shared by the
// references of the workspace collections that hold it (registered, counted; deleted with its
// last reference once owned). References store it by kind, and reading makes it again through
// the workspace-item factory (kind 0: a plain item).
//
// Stored as a storage of its own (or inline in its holding reference's record); "Data" holds,
// behind the version (0.0): the name (string), the value (int32), then what WriteExtra writes.
// The position is not stored.
class WorkSpaceItem : public Registration<WorkSpaceItem>,
                      public SharedCount,
                      public PersistentComposite {
public:
    static constexpr int32_t kKind = 0;
    static constexpr std::string_view kTypeName = "WorkSpaceItem";

    WorkSpaceItem() = default;
    // A copy for another book: a fresh item (empty name, value 0, position (0, 0)) that answers
    // the context's requests for the source once made. Derived items that clone themselves
    // carry over what they store of their own.
    WorkSpaceItem(const WorkSpaceItem& source, UT_ReferenceResolver& context);
    WorkSpaceItem& operator=(const WorkSpaceItem&) = delete;
    ~WorkSpaceItem() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    const RealPoint& GetPosition() const { return position_; }
    void SetPosition(const RealPoint& position) { position_ = position; }
    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }

    // A copy of a derived item's own class for another book; a plain item is not cloned (the
    // copying reference then shares it).
    virtual std::unique_ptr<WorkSpaceItem> Clone(UT_ReferenceResolver& context) const;
    virtual int32_t GetKind() const { return kKind; }
    // The fields a derived item stores behind the plain ones.
    virtual UT_TypedError ReadExtra(coll::BinaryInStream& in);
    virtual UT_TypedError WriteExtra(coll::BinaryOutStream& out, bool inPlace);

    std::string_view TypeName() const override { return kTypeName; }
    // Changes the item only when the name and value were read.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    UT_TypedError ReadChildren(Storage&) override { return UT_TypedError::Ok(); }
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }

private:
    std::string name_;
    RealPoint position_;
    int32_t value_ = 0;
};

using WorkSpaceItemFactory = UT_FactoryTable<WorkSpaceItem>;

// Puts the plain item under kind 0 in the workspace-item factory; idempotent.
void RegisterWorkSpaceItemKinds();

// References to workspace items store GetKind and copy through Clone.
template <>
struct PersistentRefTraits<WorkSpaceItem> {
    static std::unique_ptr<WorkSpaceItem> Create() { return std::make_unique<WorkSpaceItem>(); }
    static std::unique_ptr<WorkSpaceItem> Copy(const WorkSpaceItem& source,
                                               UT_ReferenceResolver& context) {
        return std::make_unique<WorkSpaceItem>(source, context);
    }
    static int32_t KindOf(const WorkSpaceItem& item) { return item.GetKind(); }
    static std::unique_ptr<WorkSpaceItem> CreateKind(int32_t kind) {
        RegisterWorkSpaceItemKinds();
        return WorkSpaceItemFactory::Shared().Create(kind);
    }
    static std::unique_ptr<WorkSpaceItem> CopyVirtual(const WorkSpaceItem& source,
                                                      UT_ReferenceResolver& context) {
        return source.Clone(context);
    }
};
