#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace coll {

// A keyed table with a fixed number of buckets that never changes. A new key is appended at the
// end of its bucket, so the table order (buckets in ascending index, and within a bucket the
// order of insertion) depends only on the keys, the hash and the order of insertion. Stored
// forms that are written in table order rely on that, and searches that scan take the first
// match in it.
//
// `Hash` maps a key to an unsigned number; the bucket is that number modulo the bucket count.
// The table must not change while it is walked.
template <class Key, class Value, class Hash, class Equal = std::equal_to<Key>>
class BucketTable {
public:
    using Entry = std::pair<Key, Value>;

    explicit BucketTable(size_t bucketCount, Hash hash = Hash{}, Equal equal = Equal{})
        : buckets_(bucketCount), hash_(std::move(hash)), equal_(std::move(equal)) {
        assert(bucketCount > 0);
    }

    size_t BucketCount() const { return buckets_.size(); }
    // The entries of one bucket (index below BucketCount) in the order they came in.
    const std::vector<Entry>& Bucket(size_t index) const {
        assert(index < buckets_.size());
        return buckets_[index];
    }
    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    size_t BucketOf(const Key& key) const {
        return static_cast<size_t>(hash_(key)) % buckets_.size();
    }

    Value* Find(const Key& key) {
        Entry* entry = FindEntry(key);
        return entry != nullptr ? &entry->second : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<BucketTable*>(this)->Find(key); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // The value of the key, appended as `Value{}` when missing.
    Value& FindOrAdd(const Key& key) {
        if (Value* value = Find(key)) {
            return *value;
        }
        return Append(key, Value{});
    }

    // Replaces the value of an existing key in place (keeping its position), or appends the
    // key. True when it was appended.
    bool Insert(const Key& key, Value value) {
        if (Value* existing = Find(key)) {
            *existing = std::move(value);
            return false;
        }
        Append(key, std::move(value));
        return true;
    }

    // Takes the key's value out of the table; nothing when the key is missing.
    std::optional<Value> Take(const Key& key) {
        auto& bucket = buckets_[BucketOf(key)];
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (equal_(it->first, key)) {
                std::optional<Value> value(std::move(it->second));
                bucket.erase(it);
                --count_;
                return value;
            }
        }
        return std::nullopt;
    }
    bool Remove(const Key& key) { return Take(key).has_value(); }

    void Clear() {
        for (auto& bucket : buckets_) {
            bucket.clear();
        }
        count_ = 0;
    }

    // The first entry in table order for which `match(key, value)` holds, or null.
    template <class Match>
    const Entry* FindFirst(Match match) const {
        for (const Entry& entry : *this) {
            if (match(entry.first, entry.second)) {
                return &entry;
            }
        }
        return nullptr;
    }

    template <bool IsConst>
    class Iterator {
    public:
        using Table = std::conditional_t<IsConst, const BucketTable, BucketTable>;
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<IsConst, const Entry*, Entry*>;
        using reference = std::conditional_t<IsConst, const Entry&, Entry&>;

        Iterator() = default;
        Iterator(Table* table, size_t bucket, size_t index)
            : table_(table), bucket_(bucket), index_(index) {
            SkipEmpty();
        }

        reference operator*() const { return table_->buckets_[bucket_][index_]; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            ++index_;
            SkipEmpty();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.bucket_ == b.bucket_ && a.index_ == b.index_;
        }

    private:
        void SkipEmpty() {
            while (table_ != nullptr && bucket_ < table_->buckets_.size() &&
                   index_ >= table_->buckets_[bucket_].size()) {
                ++bucket_;
                index_ = 0;
            }
        }

        Table* table_ = nullptr;
        size_t bucket_ = 0;
        size_t index_ = 0;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    iterator begin() { return iterator(this, 0, 0); }
    iterator end() { return iterator(this, buckets_.size(), 0); }
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, buckets_.size(), 0); }

private:
    Entry* FindEntry(const Key& key) {
        for (Entry& entry : buckets_[BucketOf(key)]) {
            if (equal_(entry.first, key)) {
                return &entry;
            }
        }
        return nullptr;
    }

    Value& Append(const Key& key, Value value) {
        auto& bucket = buckets_[BucketOf(key)];
        bucket.emplace_back(key, std::move(value));
        ++count_;
        return bucket.back().second;
    }

    std::vector<std::vector<Entry>> buckets_;
    Hash hash_;
    Equal equal_;
    size_t count_ = 0;
};

} // namespace coll
