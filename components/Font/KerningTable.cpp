#include "Font/KerningTable.h"

std::optional<int32_t> KerningTable::Find(char16_t first, char16_t second) const {
    const uint32_t key = Key(first, second);
    for (const Entry& entry : buckets_[Bucket(key)])
        if (entry.key == key)
            return entry.amount;
    return std::nullopt;
}

void KerningTable::Insert(char16_t first, char16_t second, int32_t amount) {
    const uint32_t key = Key(first, second);
    std::vector<Entry>& bucket = buckets_[Bucket(key)];
    for (Entry& entry : bucket) {
        if (entry.key == key) {
            entry.amount = amount;
            return;
        }
    }
    bucket.push_back({key, amount});
    ++size_;
}
