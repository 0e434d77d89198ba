#pragma once

#include "Book/Articles/Article.h"
#include "Book/Sections/ListCursor.h"
#include "Book/Sections/PageBundle.h"

// The articles of a section in the section's order, from before the first.
class PageBundle::ArticleIterator : public ListCursor<Article, ArticleEntry, &Article::At> {
public:
    ArticleIterator() = default;
    explicit ArticleIterator(const PageBundle& section) { Start(section); }

    void Start(const PageBundle& section) { ListCursor::Start(&section.GetArticles()); }
    ArticleEntry* NextEntry() { return NextElement(); }
};
