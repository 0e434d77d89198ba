#pragma once

#include "Book/Items/FrameItem.h"
#include "PersistentStorage/PersistentRef.h"

// The frame interface of a page item: text, image and basic frames have one; groups and plain
// items do not, and the reference is then null. One word; it owns nothing.
class ItemInterfaceRef {
public:
    explicit ItemInterfaceRef(PageItemInterface* item)
        : frame_(item != nullptr ? item->GetFrameItem() : nullptr) {}
    static ItemInterfaceRef FromHandle(const PersistentRef<PageItem>& item) {
        return ItemInterfaceRef(item.Get());
    }

    FrameItemInterface* Get() const { return frame_; }
    FrameItemInterface* operator->() const { return frame_; }
    explicit operator bool() const { return frame_ != nullptr; }

private:
    FrameItemInterface* frame_;
};
