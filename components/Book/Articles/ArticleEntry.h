#pragma once

#include "Book/Articles/ArticleEntryInterface.h"
#include "Book/Articles/ArticleFlow.h"
#include "Book/Sets/ArticleFlowLocation.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/PersistentCollection.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SetRef;
class StyleTable;
struct FlowLinkRecord;
class UT_ReferenceResolver;

// An article: the stories of one named story of a section, and the book's style table their
// own tables fall back on (set by the section). The section drives its stories through their
// articles: laying them out, matching them with another design's to take over content.
//
// Laying out every story (RelayoutAll, RelayoutPending) goes on past a story whose text does
// not fit, so one overset story never leaves the others unlaid; the walk stops at the first
// other failure.
//
// Stored form (version 1.1, in "Data"): the name, then the stories versioned. Up to 1.0 the
// stories are kept in the article's own storage (as ArticleFlow stores them there) and are read
// with its children; a list reading such an article from a stream alone refuses it (NoElement),
// since its stories cannot be there.
//
// As an article of the flow directory, its stories are listed in the collection's order.
//
// Articles are registered objects of their own class: one read from the id-table form keeps its
// stored id under its list's storage; a copy starts unregistered.
class ArticleEntry : public PersistentComposite,
                     public Registration<ArticleEntry>,
                     public ArticleFlowDirectory::Article,
                     public ArticleEntryInterface {
public:
    ArticleEntry() = default;
    explicit ArticleEntry(std::string_view name) : name_(name) {}
    // The name, a copy of every story and the same parent style table.
    ArticleEntry(const ArticleEntry& source, UT_ReferenceResolver& context);
    ArticleEntry(const ArticleEntry&) = delete;
    ArticleEntry& operator=(const ArticleEntry&) = delete;

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    UT_TypedError ReadChildren(Storage& storage) override;
    // Whether the record read last holds the stories (1.1 on), or they are in its storage.
    bool StoriesInRecord() const { return VersionAtLeast(1, 1); }
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }

    const std::string& NameRef() const override { return name_; }
    // ArticleFlowDirectory::Article
    const std::string& GetName() const override { return name_; }
    size_t GetFlowCount() const override { return flows_.Count(); }
    ArticleFlowEntry* GetFlow(size_t index) const override;
    std::string_view GetFlowName(size_t index) const override;
    void SetName(std::string_view name) { name_ = name; }

    // The story's table falls back on the article's parent table, then the story joins. A story
    // of the same name is replaced and handed to `replaced` (deleted when that is null).
    [[nodiscard]] UT_TypedError AddFlow(std::unique_ptr<ArticleFlowEntry> flow,
                                        std::unique_ptr<ArticleFlowEntry>* replaced);
    [[nodiscard]] UT_TypedError AddFlow(std::unique_ptr<ArticleFlowEntry> flow) override {
        return AddFlow(std::move(flow), nullptr);
    }
    ArticleFlowEntry* FindFlow(std::string_view name) const override { return flows_.Find(name); }
    int32_t FlowCount() const override { return static_cast<int32_t>(flows_.Count()); }
    ArticleFlow& Flows() { return flows_; }
    const ArticleFlow& Flows() const { return flows_; }

    // Every story's table falls back on `table` from now on.
    void SetParentStyleTable(StyleTable* table);
    StyleTable* ParentStyleTable() const { return parentStyleTable_; }

    // In every story, a pair of the new page after the first pair of the old one (stops at the
    // first failure).
    [[nodiscard]] UT_TypedError InsertPageAfter(const SetRef& oldPage, SetRef& newPage);
    // Every story lets go of its first pair of the page; the records of what went, with this
    // article's name, go to `records` (dropped when it is null). Stops at the first failure.
    [[nodiscard]] UT_TypedError
    RemovePage(const SetRef& page, std::vector<std::unique_ptr<FlowLinkRecord>>* records = nullptr);
    // Every story's page flows name it.
    void AdoptPageFlowsAll();
    void RemoveUnplacedFlows() { flows_.RemoveUnplaced(); }
    [[nodiscard]] UT_TypedError RelayoutAll();
    // The stories waiting for a layout, each then no longer waiting.
    [[nodiscard]] UT_TypedError RelayoutPending();
    int32_t PlacedFlowCount() const;
    // 1000 for equal names, and 100 more for as many placed stories.
    int32_t MatchScore(const ArticleEntry& other) const;
    // Each story that takes over content takes it from its best match among the other article's
    // stories; then the other article loses the stories named in `drop`.
    [[nodiscard]] UT_TypedError TakeOverContentFrom(ArticleEntry& other, const ArticleFlow& drop);
    // Removes, by name, every story of the collection (stops at the first missing one, BookError
    // NoSuchName). A story that is the collection's own object is not deleted.
    [[nodiscard]] UT_TypedError RemoveFlowsOf(const ArticleFlow& collection);

private:
    // Lays out the stories `which` picks, past overset ones.
    template <class Which>
    UT_TypedError RelayoutFlows(Which which);

    std::string name_;
    ArticleFlow flows_;
    StyleTable* parentStyleTable_ = nullptr;
};
