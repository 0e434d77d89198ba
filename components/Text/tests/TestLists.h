#pragma once

// Attribute lists and states for the tests: they record what the text tells them in one journal.

#include "Collections/BinaryStream.h"
#include "Text/Text.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace texttest {

std::vector<std::string>& Journal();
std::string Describe(const TextRange& range);

// Records every notice with its kind id; refuses deletions while `refuse` is set.
class RecordingList : public AttributeList {
public:
    explicit RecordingList(uint32_t kind) : kind_(kind) {}

    UT_TypedError Read(coll::BinaryInStream&) override { return UT_TypedError::Ok(); }
    UT_TypedError Write(coll::BinaryOutStream&, bool) override { return UT_TypedError::Ok(); }
    std::unique_ptr<AttributeList> Clone(UT_ReferenceResolver&) const override {
        return std::make_unique<RecordingList>(kind_);
    }
    void CopyInto(Text& text) const override;
    uint32_t KindId() const override { return kind_; }
    std::unique_ptr<AttributeState> CreateState() override;
    uint32_t FactoryIndex() const override { return kind_; }
    void AttachText(Text&) override { Record("attach"); }
    bool AllowDelete(const TextRange& range) override {
        Record("allow " + Describe(range));
        return !refuse;
    }
    void Inserted(const TextRange& range) override { Record("inserted " + Describe(range)); }
    void Deleted(int32_t at, int32_t count) override {
        Record("deleted " + std::to_string(at) + "+" + std::to_string(count));
    }
    uint32_t SubKind() const override { return sub_; }
    void SetSubKind(uint32_t sub) override { sub_ = sub; }

    bool refuse = false;

private:
    void Record(const std::string& what) const {
        Journal().push_back(std::to_string(kind_) + " " + what);
    }

    uint32_t kind_;
    uint32_t sub_ = 0;
};

// Kind 1: marks with a tag at positions (the shape of the style runs), with a stored form and
// the values of named ranges.
class MarkList : public AttributeList {
public:
    struct Mark {
        TextPosition position;
        uint32_t tag;
    };

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    std::unique_ptr<AttributeList> Clone(UT_ReferenceResolver&) const override { return nullptr; }
    void CopyInto(Text& text) const override;
    uint32_t KindId() const override { return 1; }
    std::unique_ptr<AttributeState> CreateState() override;
    uint32_t FactoryIndex() const override { return 1; }
    void AttachText(Text& text) override;
    bool AllowDelete(const TextRange&) override { return true; }
    void Inserted(const TextRange&) override {}
    std::string NamedItemValue(std::string_view name) const override;

    std::vector<Mark> marks;
    std::map<std::string, std::string, std::less<>> values;
};

// Records resets and moves, and tells its owner code 3 on a reset and code 4 on a move.
class RecordingState : public AttributeState {
public:
    void Reset(const TextPosition& position) override;
    void Moved(int32_t n) override;
};

// Registers kinds 1, 7, 100 and 101, and the creator of kind 1 at factory index 1; a repeated
// call changes nothing, and after UT_FactoryTable<AttributeList>::ResetForTest() it sets the
// creator again.
void RegisterTestListKinds();
// Registers the test kinds and empties the journal.
void SetUp();

} // namespace texttest
