#pragma once

#include "PersistentStorage/PersistentList.h"
#include "Text/AttributeList.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace textstore {

// The attribute lists of a text, kept in the text's order and stored as a persistent list
// (version header 0.0, count, elements). Each element is the list's factory index (unsigned
// 32-bit) and then the list with its own version header.
//
// Reading makes each list through UT_FactoryTable<AttributeList> by its stored index and appends
// it once it has read whole; a list that fails to read is dropped and ends the read. An index
// without a creator ends the read with UnknownAttributeList: nothing says how long the unknown
// list is, so the lists after it cannot be found.
class AttributeListStore final : public PersistentStreamList<AttributeList> {
public:
    std::vector<std::unique_ptr<AttributeList>>& Items() { return items_; }
    const std::vector<std::unique_ptr<AttributeList>>& Items() const { return items_; }

    size_t Count() const override { return items_.size(); }
    UT_TypedError WriteElement(AttributeList& list, coll::BinaryOutStream& out,
                               bool inPlace) override;
    UT_TypedError ReadElement(coll::BinaryInStream& in, AttributeList*& element) override;
    void Rewind() override { cursor_ = 0; }
    AttributeList* Next() override;

private:
    std::vector<std::unique_ptr<AttributeList>> items_;
    size_t cursor_ = 0;
};

} // namespace textstore
