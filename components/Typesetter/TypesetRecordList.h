#pragma once

#include "PersistentStorage/PersistentList.h"

#include <cstddef>
#include <memory>
#include <vector>

// An owning persistent list of typeset records (a text's lines). Reading makes each record
// empty, reads it with its version and keeps it when it read whole, or when it kept a part
// worth having (a line keeps the words read before a damaged one). The first record that fails
// ends the read with its status, so a cut list keeps what came before the damage.
template <class R>
class TypesetRecordList final : public PersistentStreamList<R> {
public:
    std::vector<std::unique_ptr<R>>& Items() { return items_; }
    const std::vector<std::unique_ptr<R>>& Items() const { return items_; }

    size_t Count() const override { return items_.size(); }
    UT_TypedError ReadElement(coll::BinaryInStream& in, R*& element) override {
        auto record = std::make_unique<R>();
        UT_TypedError status = record->ReadVersioned(in);
        if (status.IsOk() || record->ReadInPart()) {
            element = record.get();
            items_.push_back(std::move(record));
        }
        return status;
    }
    void Rewind() override { cursor_ = 0; }
    R* Next() override { return cursor_ < items_.size() ? items_[cursor_++].get() : nullptr; }

private:
    std::vector<std::unique_ptr<R>> items_;
    size_t cursor_ = 0;
};
