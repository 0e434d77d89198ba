#pragma once

#include "Book/Articles/ArticleFlowIterator.h"
#include "Book/Sections/PageBundleArticleIterator.h"
#include "BookInterface/BookIteratorAdapter.h"
#include "BookInterface/BundleIterator.h"

class ArticleEntry;
class ArticleFlowEntry;
class BookWorkspace;
class PageBundleInterface;

// The book's published sections, in list order.
class BookIteratorAdapterA final : public CursorAdapter<PageBundleInterface, BundleIterator> {
public:
    explicit BookIteratorAdapterA(BookWorkspace& book) { cursor_.StartPublished(book); }
};

// The book's placed sections, in book order.
class BookIteratorAdapterB final : public CursorAdapter<PageBundleInterface, BundleIterator> {
public:
    explicit BookIteratorAdapterB(BookWorkspace& book) { cursor_.Start(book); }
};

// A section's articles, in the section's order.
class BookIteratorAdapterC final : public CursorAdapter<ArticleEntry, PageBundle::ArticleIterator> {
public:
    explicit BookIteratorAdapterC(PageBundleInterface& section) {
        cursor_.Start(section.GetBundle());
    }
};

// An article's stories, in the article's name order (bucket by bucket).
class ArticleFlowIteratorHandle final : public BookIteratorAdapter<ArticleFlowEntry> {
public:
    explicit ArticleFlowIteratorHandle(const ArticleEntry& article) : flows_(article.Flows()) {}

    bool Next() override;
    ArticleFlowEntry* Current() const override { return started_ ? flows_.Current() : nullptr; }
    void Reset() override { started_ = false; }

private:
    // The story iterator stands on the first story from the start; the handle stands before it
    // until the first Next.
    ArticleFlowIterator flows_;
    bool started_ = false;
};
