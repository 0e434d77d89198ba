/*
 * Lists a storage's children once, at construction, and then walks that snapshot, passing over
 * elements of the other type; next_ stands one past the current child, so the name is read at
 * next_ - 1.
 */
#include "FileStorage/StorageIterator.h"

#include "Utility/UT_Utf8.h"

namespace fs_detail {

ChildList::ChildList(Storage& storage) : storage_(&storage), alive_(storage.Liveness()) {
    const std::shared_ptr<CfStorage> open = storage.GetIStorage();
    result_ = open != nullptr ? open->Enumerate(children_) : CfResult::Failure;
}

bool ChildList::Step(CfElementType type) {
    while (next_ < children_.size()) {
        if (children_[next_++].type == type) {
            return true;
        }
    }
    return false;
}

std::string ChildList::CurrentName() const {
    return next_ > 0 ? UT_Utf8FromUtf16(children_[next_ - 1].name) : std::string();
}

} // namespace fs_detail
