#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BrowserRecord;

// One choice of a record selection: a name that came from a record, from the browser itself,
// or a placeholder that stands for an entry not read yet.
class RecordAdaptor {
public:
    virtual bool GetName(std::string&) { return false; }
    virtual bool IsPlaceholder() { return false; }
    virtual ~RecordAdaptor() = default;
};

class NamedRecordAdaptor : public RecordAdaptor {
public:
    explicit NamedRecordAdaptor(std::string name) : name_(std::move(name)) {}
    bool GetName(std::string& out) override;

private:
    std::string name_;
};

// The name and item id of the record a cursor stood on when the entry was made.
class RecordIdAdaptor : public RecordAdaptor {
public:
    explicit RecordIdAdaptor(BrowserRecord& record);
    RecordIdAdaptor(std::string name, int32_t id) : name_(std::move(name)), id_(id) {}
    bool GetName(std::string& out) override;
    virtual int32_t GetValue() { return id_; }

private:
    std::string name_;
    int32_t id_;
};

class PlaceholderRecordAdaptor : public RecordAdaptor {
public:
    bool IsPlaceholder() override { return true; }
};

// The owned entries of a record selection, in position order.
class RecordList {
public:
    static constexpr size_t kGrowth = 64;

    RecordList() { entries_.reserve(kGrowth); }

    int32_t Find(const RecordAdaptor* entry) const;
    void Append(std::unique_ptr<RecordAdaptor> entry);
    // Puts `entry` at `index` and deletes the one it replaces.
    void Replace(int32_t index, std::unique_ptr<RecordAdaptor> entry);
    bool Remove(const RecordAdaptor* entry);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    RecordAdaptor* At(int32_t index) const { return entries_[static_cast<size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<RecordAdaptor>> entries_;
};
