#pragma once

#include "Utility/UT_TypedError.h"

class StyleTable;

// What a set reference asks of the section (page bundle) whose list holds it: when its page
// shows another frame, the section's articles route their flows through the frames now shown,
// then lay their text out again; the items of its frames ask for the book's styles. The
// sections implement it.
class PageBundleLayout {
public:
    // Every article of the section points the page flows its flow pairs name, in the frames
    // now shown, at its article flows.
    virtual void RelinkArticleFlows() = 0;
    // Every article flow of every article of the section lays its content out again.
    [[nodiscard]] virtual UT_TypedError RelayoutArticles() = 0;
    // The style table of the book the section is in (made when the book has none); null
    // outside a book.
    virtual StyleTable* BookStyleTable() { return nullptr; }

protected:
    ~PageBundleLayout() = default;
};
