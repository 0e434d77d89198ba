/*
 * Keeps string properties in a sorted map and moves them to and from a binary stream. Sorting by
 * key makes equal maps write the same bytes.
 */
#include "Book/Items/PropertyMap.h"

#include "Collections/BinaryStream.h"
#include "Utility/UT_StreamHelpers.h"

// The pointer leads into the map: a later Set of the same key changes the string behind it, and
// removing the entry or clearing the map leaves it dangling.
const std::string* PropertyMap::Find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found != entries_.end() ? &found->second : nullptr;
}

void PropertyMap::Set(std::string_view key, std::string_view value) {
    entries_.insert_or_assign(std::string(key), std::string(value));
}

bool PropertyMap::Remove(std::string_view key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return false;
    }
    entries_.erase(found);
    return true;
}

void PropertyMap::Write(coll::BinaryOutStream& out) const {
    out.Put(static_cast<int32_t>(entries_.size()));
    for (const auto& [key, value] : entries_) {
        WriteString(out, key);
        WriteString(out, value);
    }
}

void PropertyMap::Read(coll::BinaryInStream& in) {
    entries_.clear();
    int32_t count = 0;
    in.Get(count);
    if (!in.Good()) {
        return;
    }
    if (count < 0 || count > kMaxStoredEntries) {
        // Read returns nothing, so the failed stream is how a caller learns of a bad count.
        in.SetState(coll::BinaryStreamState::FailBit);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string key;
        std::string value;
        ReadString(in, key);
        ReadString(in, value);
        if (!in.Good()) {
            return;
        }
        // A repeated key keeps its last value, so fewer entries than the count may result.
        entries_.insert_or_assign(std::move(key), std::move(value));
    }
}
