#pragma once

#include "Utility/UT_OrderedVector.h"

#include <cstdint>
#include <memory>

// A table of creator functions indexed by a small kind number, through which objects of a
// family (page items, shapes, image file handlers, attribute values, style tables) are made by
// number, above all when a stored kind is read back.
//
// Each family has one process-wide table, UT_FactoryTable<Base>::Shared(), built on first use.
// A library fills it from its one idempotent Register...() call (setting a creator twice at the
// same index keeps the later one, so a repeated call changes nothing). ResetForTest() empties
// the shared table between tests.
template <class Base>
class UT_FactoryTable : public UT_OrderedVector<std::unique_ptr<Base> (*)(int32_t)> {
public:
    using Creator = std::unique_ptr<Base> (*)(int32_t index);
    // Indexes above this are refused: kinds are small numbers, and a larger one only comes from
    // a mistake that would otherwise fill the table with thousands of empty places.
    static constexpr int32_t kMaxIndex = 1023;
    static constexpr size_t kStartCapacity = 20;

    UT_FactoryTable() : UT_OrderedVector<Creator>(kStartCapacity) {}

    static UT_FactoryTable& Shared() {
        static UT_FactoryTable table;
        return table;
    }
    static void ResetForTest() { Shared().ClearItems(); }

    // The gaps below a new index are filled with NullCreator. False (nothing changed) for an
    // index outside 0..kMaxIndex or a null creator.
    bool SetCreator(int32_t index, Creator creator) {
        if (index < 0 || index > kMaxIndex || creator == nullptr) {
            return false;
        }
        const size_t at = static_cast<size_t>(index);
        while (this->Count() < at) {
            this->Append(&NullCreator);
        }
        if (at < this->Count()) {
            (*this)[at] = creator;
        } else {
            this->Append(creator);
        }
        return true;
    }

    // A new object of the kind; none for a kind without a creator (negative, beyond the table,
    // or a gap). Kinds read from files come here unchecked.
    std::unique_ptr<Base> Create(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= this->Count()) {
            return nullptr;
        }
        return (*this)[static_cast<size_t>(index)](index);
    }
    bool HasCreator(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < this->Count() &&
               (*this)[static_cast<size_t>(index)] != &NullCreator;
    }

    static std::unique_ptr<Base> NullCreator(int32_t) { return nullptr; }
};
