#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstdint>
#include <string>
#include <string_view>

// Names another object of the book by its id and its name where a record must not hold the
// object itself: the entries of a frame tree, and the keys the frames build to find them again.
//
// Stored form (versioned by its holder, version 0.0): the id (int32), then the name (string;
// a longer one is cut to UT_ReadStringLimit bytes).
class IdNameRef : public PersistentObject {
public:
    IdNameRef() = default;
    IdNameRef(int32_t id, std::string_view name) : id_(id), name_(name) {}

    // The reference's interface. Set once it has a name; the id plays no part.
    virtual bool IsSet() const { return !name_.empty(); }
    virtual const std::string& GetName() const { return name_; }
    virtual int32_t GetId() const { return id_; }
    virtual void SetName(std::string_view name) { name_ = name; }
    virtual void SetId(int32_t id) { id_ = id; }

    // Changes the reference only when both parts were read.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    friend bool operator==(const IdNameRef& a, const IdNameRef& b) {
        return a.id_ == b.id_ && a.name_ == b.name_;
    }

private:
    int32_t id_ = 0;
    std::string name_;
};
