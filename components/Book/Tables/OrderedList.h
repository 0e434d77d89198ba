#pragma once

#include "Book/Items/GuideLine.h"
#include "PersistentStorage/PersistentList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The guides of a book or of a section, in the order they were placed: an owning list of guides
// of mixed kinds (vertical and horizontal), told apart on reading by their kind numbers.
//
// Stored form (version 0.0): the count (uint32), then each guide in list order as its kind
// (int32) and its versioned record; reading makes each guide by kind through the guide factory.
class OrderedList : public PersistentStreamList<GuideLine> {
public:
    // The position that appends.
    static constexpr int32_t kAtEnd = -1;

    OrderedList() = default;
    OrderedList(const OrderedList&) = delete;
    OrderedList& operator=(const OrderedList&) = delete;
    ~OrderedList() override;

    // The guide becomes the guide at the 1-based position and those after it move back by one.
    // kAtEnd, a position past the count, and positions below 1 append.
    [[nodiscard]] UT_TypedError InsertAt(std::unique_ptr<GuideLine> element, int32_t position);
    [[nodiscard]] UT_TypedError Append(std::unique_ptr<GuideLine> element);
    // Deletes the first guide (in list order) that equals the key: the same kind, and the
    // positions within the geometry tolerance. NoMatch, and nothing changes, when none does.
    [[nodiscard]] UT_TypedError RemoveMatching(const GuideLine& key);
    void Clear();

    uint32_t GetCount() const { return static_cast<uint32_t>(elements_.size()); }
    size_t Count() const override { return elements_.size(); }
    // The guide at the 0-based index; null past the end.
    GuideLine* ElementAt(size_t index) const;

    // PersistentListOf: the kind, then the record. A guide of a kind the factory does not make
    // stops the reading with UnknownKind; a guide that fails to read is not added.
    UT_TypedError WriteElement(GuideLine& element, coll::BinaryOutStream& out,
                               bool inPlace) override;
    UT_TypedError ReadElement(coll::BinaryInStream& in, GuideLine*& element) override;
    void Rewind() override { cursor_ = 0; }
    GuideLine* Next() override;

private:
    std::vector<std::unique_ptr<GuideLine>> elements_;
    size_t cursor_ = 0;
};
