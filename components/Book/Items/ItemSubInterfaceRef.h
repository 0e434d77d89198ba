#pragma once

#include "Book/Items/PageItem.h"
#include "PersistentStorage/PersistentRef.h"

// A typed handle to one of the kind interfaces of the item a reference or an interface points at
// (the shape boxes of the views reach a shape item's ShapeItemInterface through it). Null when
// the reference is empty or the item does not have that interface.
template <class Interface>
class ItemSubInterfaceRef {
public:
    explicit ItemSubInterfaceRef(const PersistentRef<PageItem>& item)
        : ItemSubInterfaceRef(item.Get()) {}
    // From any interface of an item (ItemSubInterfaceRef<PageItemInterface> turns one into the
    // item's PageItemInterface); null for null or an item with no object behind it.
    explicit ItemSubInterfaceRef(PageItemInterface* item)
        : interface_(item != nullptr ? dynamic_cast<Interface*>(item->GetObject()) : nullptr) {}

    Interface* Get() const { return interface_; }
    Interface* operator->() const { return interface_; }
    explicit operator bool() const { return interface_ != nullptr; }

private:
    Interface* interface_;
};
