#pragma once

#include <cstddef>

// Walks a hashed collection of the book model given as its bucket table (a coll::BucketTable:
// BucketCount, and Bucket(i) with the entries of bucket i), bucket by bucket from bucket 0 and
// within a bucket in list order, stepping over empty buckets. It does not own the table, which
// must not change while it is walked.
template <class Table>
class BookIteratorAdapterD {
public:
    using Entry = typename Table::Entry;

    // On the first non-empty bucket; past the last bucket when all are empty.
    explicit BookIteratorAdapterD(const Table& table) : table_(table) { SkipEmptyBuckets(); }

    // The next entry (key and value); null at the end and from then on.
    const Entry* Next() {
        SkipEmptyBuckets();
        if (bucket_ >= table_.BucketCount()) {
            return nullptr;
        }
        return &table_.Bucket(bucket_)[index_++];
    }
    // The bucket the walk is in; the bucket count once past the last.
    size_t BucketNumber() const { return bucket_; }

private:
    void SkipEmptyBuckets() {
        while (bucket_ < table_.BucketCount() && index_ >= table_.Bucket(bucket_).size()) {
            ++bucket_;
            index_ = 0;
        }
    }

    const Table& table_;
    size_t bucket_ = 0;
    size_t index_ = 0;
};
