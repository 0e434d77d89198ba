/*
 * Turns an element into a factory index followed by the list's versioned form, and back.
 * ReadElement keeps what it builds in items_, so the pointer it hands out is only borrowed. Next
 * lends from the same items_ and stays at the end until Rewind.
 */
#include "Text/AttributeListStore.h"

#include "Text/TextError.h"
#include "Utility/UT_FactoryTable.h"

namespace textstore {

UT_TypedError AttributeListStore::WriteElement(AttributeList& list, coll::BinaryOutStream& out,
                                               bool inPlace) {
    out.Put(list.FactoryIndex());
    return list.WriteVersioned(out, inPlace);
}

UT_TypedError AttributeListStore::ReadElement(coll::BinaryInStream& in, AttributeList*& element) {
    element = nullptr;
    uint32_t index = 0;
    in.Get(index);
    if (!in.Good()) {
        return TextError(TextError::ReadFailed);
    }
    using Table = UT_FactoryTable<AttributeList>;
    // Compared while still unsigned: a stored 0xFFFFFFFF would turn into -1 in the cast.
    std::unique_ptr<AttributeList> list = index <= static_cast<uint32_t>(Table::kMaxIndex)
                                              ? Table::Shared().Create(static_cast<int32_t>(index))
                                              : nullptr;
    if (list == nullptr) {
        return TextError(TextError::UnknownAttributeList);
    }
    const UT_TypedError status = list->ReadVersioned(in);
    if (status.IsOk()) {
        // Taken before the move, which leaves `list` null.
        element = list.get();
        items_.push_back(std::move(list));
    }
    return status;
}

AttributeList* AttributeListStore::Next() {
    return cursor_ < items_.size() ? items_[cursor_++].get() : nullptr;
}

} // namespace textstore
