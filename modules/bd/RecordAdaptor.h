#pragma once

#include "br/OwnedPtrList.h"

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

// The owned entries of a record selection, in position order: the container the thumbnail
// views keep their items in.
using RecordList = OwnedPtrList<RecordAdaptor>;
