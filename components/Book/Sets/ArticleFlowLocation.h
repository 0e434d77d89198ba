#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ArticleFlowEntry;

// What the item-location look-ups see of a book: its sections in order, the articles of each
// section in order, and the article flows of each article in the order of its flow collection,
// each with its name. The book workspace (BookWorkspace), its sections (PageBundle) and their
// articles (ArticleEntry) implement it.
class ArticleFlowDirectory {
public:
    class Article {
    public:
        virtual const std::string& GetName() const = 0;
        virtual size_t GetFlowCount() const = 0;
        // The flow at the index and its name in the article's collection.
        virtual ArticleFlowEntry* GetFlow(size_t index) const = 0;
        virtual std::string_view GetFlowName(size_t index) const = 0;

    protected:
        ~Article() = default;
    };
    class Section {
    public:
        virtual const std::string& GetName() const = 0;
        virtual size_t GetArticleCount() const = 0;
        virtual Article* GetArticle(size_t index) const = 0;

    protected:
        ~Section() = default;
    };

    virtual size_t GetSectionCount() const = 0;
    virtual Section* GetSection(size_t index) const = 0;

protected:
    ~ArticleFlowDirectory() = default;
};

// Where a flow stands, by names, so that undo commands and property pages can find it again
// after the model objects were replaced.
struct ArticleFlowNames {
    std::string section;
    std::string article;
    std::string flow;
};

// The names of the first place the flow is found in (sections, then articles, then flows, in
// order); false, leaving `names` alone, when it is nowhere.
bool FindArticleFlowLocation(const ArticleFlowDirectory& book, const ArticleFlowEntry& flow,
                             ArticleFlowNames& names);

// The first flow of the given name in an article of the given name in a section of the given
// name (exact comparisons); a section or article of the name without such a flow does not end
// the search. False, leaving the outputs alone, when there is none.
bool FindArticleFlowByNames(const ArticleFlowDirectory& book, const ArticleFlowNames& names,
                            ArticleFlowDirectory::Section*& section,
                            ArticleFlowDirectory::Article*& article, ArticleFlowEntry*& flow);
