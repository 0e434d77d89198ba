#pragma once

#include "Book/Items/PageItem.h"
#include "PersistentStorage/PersistentRef.h"

// A typed handle to one of the kind interfaces of the item a reference points at (the shape
// boxes of the views reach a shape item's ShapeItemInterface through it). Null when the
// reference is empty or the item does not have that interface.
template <class Interface>
class ItemSubInterfaceRef {
public:
    explicit ItemSubInterfaceRef(const PersistentRef<PageItem>& item)
        : interface_(item ? dynamic_cast<Interface*>(item->GetObject()) : nullptr) {}

    Interface* Get() const { return interface_; }
    Interface* operator->() const { return interface_; }
    explicit operator bool() const { return interface_ != nullptr; }

private:
    Interface* interface_;
};
