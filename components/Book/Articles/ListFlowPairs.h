#pragma once

#include "Book/Articles/FlowPair.h"
#include "PersistentStorage/PersistentList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ArticleFlowEntry;

// A story's chain of pages: its flow pairs in reading order. The list owns its pairs and knows
// its story, which every page flow a pair reaches on being added is told it belongs to.
//
// Positions are 1-based: position p puts a pair before the p-th; -1, 0 and any position past the
// end append. Indices answered are 0-based.
//
// Stored form ("ListFlowPairs", version 0.0): the count (uint32), then each pair versioned. A
// pair that cannot be read (its page is nowhere to be found) is dropped and the rest are read.
class ListFlowPairs : public PersistentStreamList<FlowPair> {
public:
    explicit ListFlowPairs(ArticleFlowEntry* owner) : owner_(owner) {}
    // A copy of every pair, in order, made through the context; no pair is dropped.
    ListFlowPairs(ArticleFlowEntry* owner, const ListFlowPairs& source,
                  UT_ReferenceResolver& context);
    ListFlowPairs(const ListFlowPairs&) = delete;
    ListFlowPairs& operator=(const ListFlowPairs&) = delete;
    ~ListFlowPairs() override;

    std::string_view TypeName() const override { return "ListFlowPairs"; }

    // Links the pair at the end, unchecked.
    [[nodiscard]] UT_TypedError Append(std::unique_ptr<FlowPair> pair);
    // The page flow the pair reaches (if any) is told it runs the owner; the pair is linked at
    // the position unless the list holds a duplicate of it, when it is deleted. Always success.
    [[nodiscard]] UT_TypedError Add(std::unique_ptr<FlowPair> pair, int32_t position);
    void InsertAt(std::unique_ptr<FlowPair> pair, int32_t position);
    // Deletes the first pair of the very page, answering its name and 0-based index; BookError
    // NoSuchEntry and index -1, changing nothing, when no pair names the page.
    [[nodiscard]] UT_TypedError RemoveBySetRef(const SetRef& page, std::string& name,
                                               int32_t& index);
    // Deletes every pair that has a duplicate after it, so that the last of each group stays;
    // true when one went.
    bool RemoveDuplicates();

    SetRef* LastSetRef() const;
    // Whether another pair of the list is a duplicate of this one.
    bool Contains(const FlowPair& pair) const;
    bool AnyHasFilledFlow() const;
    // Whether the page flow of a pair that has one starts with an image (text) frame.
    bool AnyFlowStartsWithImageFrame() const;
    bool AnyFlowStartsWithTextFrame() const;
    // The same number of pairs, equal one by one.
    bool Equals(const ListFlowPairs& other) const;

    size_t Count() const override { return pairs_.size(); }
    FlowPair* At(size_t index) const {
        return index < pairs_.size() ? pairs_[index].get() : nullptr;
    }
    auto begin() const { return pairs_.begin(); }
    auto end() const { return pairs_.end(); }

    // PersistentListOf: a pair read whole is added at the end (a duplicate is dropped); a pair
    // that fails is deleted and the read goes on.
    UT_TypedError ReadElement(coll::BinaryInStream& in, FlowPair*& element) override;
    void Rewind() override { cursor_ = 0; }
    FlowPair* Next() override { return At(cursor_++); }

private:
    ArticleFlowEntry* owner_;
    std::vector<std::unique_ptr<FlowPair>> pairs_;
    size_t cursor_ = 0;
};

// Walks the pairs of a list: all of them, or only those whose page flow exists in the frame
// their page shows.
class FlowPairIterator {
public:
    enum class Mode { AllPairs, WithPageFlow };

    FlowPairIterator(const ListFlowPairs& pairs, Mode mode) : pairs_(pairs), mode_(mode) {}
    // Moves to the next pair (of the mode); false past the last.
    bool Next();
    // Null before the first and past the last.
    FlowPair* Current() const { return started_ ? pairs_.At(index_) : nullptr; }
    void Reset() { started_ = false; }
    // In WithPageFlow mode, stands on the last pair when its page flow exists; otherwise goes
    // back before the first pair and answers false.
    bool SeekLast();

private:
    const ListFlowPairs& pairs_;
    Mode mode_;
    size_t index_ = 0;
    bool started_ = false;
};
