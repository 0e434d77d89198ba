/*
 * Scans the pair's bucket before appending, so a key holds one entry and the size counts distinct
 * pairs.
 */
#include "Font/KerningTable.h"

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
