#pragma once

#include "Book/Articles/ArticleEntry.h"
#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_TypedError.h"

#include <memory>
#include <vector>

class UT_ReferenceResolver;

// The articles of a section, in the order they were added. The list owns them; a working list
// made from it holds the same articles and owns none: it serves matching, from which articles
// are taken out as they are matched.
//
// Stored form ("Article", version 0.0): the count (uint32), then each article versioned. Older
// sections kept their articles in storages of their own (the id-table form: "ArticleIds" and one
// member storage "Article<id>" each), which reads too. An article older than 1.1 keeps its
// stories in its own storage, so in a stream it is refused (NoElement) rather than read without
// them.
class Article : public PersistentStreamList<ArticleEntry> {
public:
    Article() = default;
    // A copy of every article, made through the context.
    Article(const Article& source, UT_ReferenceResolver& context);
    Article(const Article&) = delete;
    Article& operator=(const Article&) = delete;
    ~Article() override;

    // The same articles, owned by the source.
    static std::unique_ptr<Article> WorkingList(const Article& source);
    bool IsWorkingList() const { return !owns_; }

    std::string_view TypeName() const override { return "Article"; }

    void Add(std::unique_ptr<ArticleEntry> article);
    // Takes out the first article whose stories equal the given one's. An owning list hands it
    // to `removed`, or deletes it when that is null. BookError NoSuchArticle when none does.
    [[nodiscard]] UT_TypedError Remove(const ArticleEntry& article,
                                       std::unique_ptr<ArticleEntry>* removed = nullptr);
    // Takes out that very article (not one with equal stories): an owning list hands it back,
    // a working list answers null. BookError NoSuchArticle when it is not in the list.
    [[nodiscard]] UT_TypedError Take(const ArticleEntry& article,
                                     std::unique_ptr<ArticleEntry>& taken);
    // On a working list: the article matching the given one best (the first of the highest
    // score above 0); the first article whose stories equal its stories leaves the list. Null
    // when none scores.
    ArticleEntry* BestMatchFor(const ArticleEntry& article);
    // Appends every article of this working list to the other working list.
    void AddAllTo(Article& other) const;

    size_t Count() const override { return entries_.size(); }
    ArticleEntry* At(size_t index) const {
        return index < entries_.size() ? entries_[index] : nullptr;
    }

    // PersistentListOf: an article read whole is appended; a failed one is deleted.
    UT_TypedError ReadElement(coll::BinaryInStream& in, ArticleEntry*& element) override;
    // The id-table form: the article and its stories from its member storage; the article is
    // registered under the list's storage with the id it was stored under.
    UT_TypedError LoadIdMember(std::unique_ptr<Storage> memberStorage, int32_t id) override;
    void Rewind() override { cursor_ = 0; }
    ArticleEntry* Next() override {
        return cursor_ < entries_.size() ? entries_[cursor_++] : nullptr;
    }

private:
    std::vector<ArticleEntry*> entries_;
    bool owns_ = true;
    size_t cursor_ = 0;
};
