#pragma once

#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// Free-form string properties that page items, pages, the book and style tables carry for
// their users; the model stores and copies them and gives them no meaning.
//
// Stored form: the entry count (int32), then key and value of each entry as strings, in key
// order.
class PropertyMap {
public:
    // More entries than any book holds: a larger stored count is damage.
    static constexpr int32_t kMaxStoredEntries = 1 << 16;

    PropertyMap() = default;
    PropertyMap(const PropertyMap&) = default;
    PropertyMap& operator=(const PropertyMap&) = default;
    virtual ~PropertyMap() = default;

    // The value of the key, or none.
    const std::string* Find(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    // True when there was an entry of that key.
    bool Remove(std::string_view key);
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }

    friend bool operator==(const PropertyMap&, const PropertyMap&) = default;

    void Write(coll::BinaryOutStream& out) const;
    // Replaces the entries with the stored ones. A negative or excessive count fails the stream;
    // reading stops at the first failure, keeping the entries read before it.
    void Read(coll::BinaryInStream& in);

private:
    std::map<std::string, std::string, std::less<>> entries_;
};
