#pragma once

#include "Book/Articles/ArticleFlowEntry.h"
#include "Collections/BucketTable.h"
#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_TextHelpers.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UT_ReferenceResolver;

// The stories of one article by name, in the book's 20-bucket name order (bucket by bucket,
// then in insertion order; letter case matters). The collection owns its stories; a working
// set made from it points at the same stories and owns none: it only serves matching, from
// which stories are taken out as they are matched.
//
// A story renamed while in the collection is re-keyed under its new name before the next
// look-up or change, so it is found by that name (a name another story of the collection holds
// stays with that one).
//
// Stored form ("ArticleFlow", version 0.0): the count (uint32), then each story versioned, in
// table order. Older articles kept their stories in storages of their own (the id-table form:
// "ArticleFlowIds" and one member storage "ArticleFlow<id>" each), which reads too; each story
// read so is registered under the article's storage and its stored id.
class ArticleFlow : public PersistentStreamList<ArticleFlowEntry> {
public:
    static constexpr size_t kBucketCount = 20;

    ArticleFlow();
    // A copy of every story, made through the context.
    ArticleFlow(const ArticleFlow& source, UT_ReferenceResolver& context);
    ArticleFlow(const ArticleFlow&) = delete;
    ArticleFlow& operator=(const ArticleFlow&) = delete;
    ~ArticleFlow() override;

    // The same stories, owned by the source.
    static std::unique_ptr<ArticleFlow> WorkingSet(const ArticleFlow& source);
    bool IsWorkingSet() const { return !owns_; }

    std::string_view TypeName() const override { return "ArticleFlow"; }

    ArticleFlowEntry* Find(std::string_view name) const;
    // Puts the story under its own name. A story there under that name is replaced in its place
    // and handed back (an owning collection gives up its hold; null when the name was new).
    std::unique_ptr<ArticleFlowEntry> Add(std::unique_ptr<ArticleFlowEntry> flow);
    // Takes out the story of the flow's name (the flow itself when it is here under an older
    // name). An owning collection hands it to `removed`, or deletes it when that is null.
    // BookError NoSuchName, nothing changed, when there is none.
    [[nodiscard]] UT_TypedError Remove(const ArticleFlowEntry& flow,
                                       std::unique_ptr<ArticleFlowEntry>* removed = nullptr);
    // Deletes every story that is not placed.
    void RemoveUnplaced();
    // The same count, and under each story's name in the other an equal story.
    bool IsEqualTo(const ArticleFlow& other) const;
    // On a working set: of the stories that take over content, the one matching the flow best
    // (the first of the highest score above 0), taken out of the set; null when none scores.
    ArticleFlowEntry* BestMatchFor(const ArticleFlowEntry& flow);

    size_t Count() const override;
    // The stories in table order.
    std::vector<ArticleFlowEntry*> Flows() const;

    // PersistentListOf: a story read whole is added; a failed one is deleted.
    UT_TypedError ReadElement(coll::BinaryInStream& in, ArticleFlowEntry*& element) override;
    // The id-table form: the story from its member storage.
    UT_TypedError LoadIdMember(std::unique_ptr<Storage> memberStorage, int32_t id) override;
    void Rewind() override;
    ArticleFlowEntry* Next() override;

private:
    struct NameHash {
        uint32_t operator()(const std::string& name) const { return HashString(name); }
    };
    using Table = coll::BucketTable<std::string, ArticleFlowEntry*, NameHash>;
    friend class ArticleFlowIterator;

    explicit ArticleFlow(bool owns) : table_(kBucketCount), owns_(owns) {}
    // Puts every renamed story under its current name.
    void Rekey() const;
    // The key under which the story itself is held; null when it is not here.
    const std::string* KeyOf(const ArticleFlowEntry& flow) const;
    std::unique_ptr<ArticleFlowEntry> Release(ArticleFlowEntry* flow) const;

    mutable Table table_;
    bool owns_;
    std::vector<ArticleFlowEntry*> walk_;
    size_t cursor_ = 0;
};
