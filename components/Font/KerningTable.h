#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Kerning amounts already asked for, in font units, by character pair: 113 buckets of
// (pair, amount), the pair as first << 16 | second. Pairs without kerning are kept too (as 0),
// so no pair is asked of the font twice. The bucket comes from a multiplicative hash of the
// pair: the plain xor of the two codes would put every pair of lower-case letters into 32 of
// the buckets.
class KerningTable {
public:
    static constexpr size_t kBucketCount = 113;

    static uint32_t Key(char16_t first, char16_t second) {
        return (static_cast<uint32_t>(first) << 16) | second;
    }
    static size_t Bucket(uint32_t key) { return ((key * 0x9E3779B1u) >> 16) % kBucketCount; }

    std::optional<int32_t> Find(char16_t first, char16_t second) const {
        const uint32_t key = Key(first, second);
        for (const Entry& entry : buckets_[Bucket(key)])
            if (entry.key == key)
                return entry.amount;
        return std::nullopt;
    }
    // Records the amount of a pair; a pair recorded again takes the later amount.
    void Insert(char16_t first, char16_t second, int32_t amount);
    size_t Size() const { return size_; }

private:
    struct Entry {
        uint32_t key;
        int32_t amount;
    };
    std::array<std::vector<Entry>, kBucketCount> buckets_;
    size_t size_ = 0;
};
