// Stepping through a book's stories: the order of first appearance page by page, the circle,
// the start, the image mode, and what is shown of the current story.

#include "Book/Sections/ArticleFlowEntryIterator.h"
#include "SectionsTesting.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

namespace {

using sectiontest::Place;
using sectiontest::Spelt;

class ArticleFlowEntryIteratorTest : public sectiontest::SectionsFixture {
protected:
    // A story of the section through the page flows of its name on the given pages (0-based
    // page sets).
    ArticleFlowEntry& Story(PageBundle& section, std::string_view name,
                            std::initializer_list<int> pages, std::string_view tag = "") {
        // The first story of a section creates its only article, and later stories join the same
        // one.
        if (section.GetArticles().Count() == 0) {
            EXPECT_TRUE(section.AddArticle(std::make_unique<ArticleEntry>("Main")).IsOk());
        }
        auto flow = std::make_unique<ArticleFlowEntry>(name);
        for (int page : pages) {
            EXPECT_TRUE(flow->AddFlowPair(*section.GetSetRefAt(page), name, -1).IsOk());
        }
        (void)flow->SetTag(tag);
        // The reference is taken before the move empties the pointer. It stays valid because the
        // article takes over the same object.
        ArticleFlowEntry& story = *flow;
        EXPECT_TRUE(section.GetArticles().At(0)->AddFlow(std::move(flow)).IsOk());
        section.RelinkArticleFlows();
        return story;
    }

    // Advances up to the given number of steps and records each stop as name@page, with the page
    // counted from 1. The starting story is not recorded, and a false Advance ends the walk early.
    std::vector<std::string> Walk(ArticleFlowEntryIterator& it, int steps) {
        std::vector<std::string> names;
        for (int i = 0; i < steps && it.Advance(); ++i) {
            names.push_back(it.GetCurrent()->NameRef() + "@" + std::to_string(it.GetPageIndex()));
        }
        return names;
    }

    BookWorkspace book;
};

TEST_F(ArticleFlowEntryIteratorTest, BookWithoutStoriesHasNothingToShow) {
    // A section whose only flow is a picture with no story attached, so the text iterator collects
    // nothing.
    Place(book, "A", {"pic:I"});
    ArticleTextIterator it(book, 1, nullptr, false);
    EXPECT_EQ(it.GetCount(), 0u);
    EXPECT_EQ(it.GetCurrent(), nullptr);
    EXPECT_EQ(it.GetCurrentText(), nullptr);
    EXPECT_EQ(it.GetPosition(), 0u);
    EXPECT_FALSE(it.Advance());
    std::string description;
    EXPECT_FALSE(it.GetDescription(description));
    // The text is filled in even though the answer is false, so the return value alone tells a
    // real description from the placeholder.
    EXPECT_EQ(description, "No description available");
    EXPECT_FALSE(it.GetCurrentSectionName(description));
    book.SetTitle("Atlas");
    it.GetWorkspaceName(description);
    EXPECT_EQ(description, "Atlas");
}

TEST_F(ArticleFlowEntryIteratorTest, StepsInOrderOfFirstAppearanceAndWrapsAround) {
    // Each string is one page: pic is on pages 1 and 4, later on page 2, main on pages 3 and 5.
    // The stories are added in another order, so the expected order can only come from the pages.
    PageBundle& a = Place(book, "A", {"pic:I", "later:T", "main:T", "pic:I", "main:T"});
    Story(a, "main", {2, 4}, "the lead");
    Story(a, "later", {1});
    Story(a, "pic", {0, 3});

    ArticleTextIterator it(book, 1, nullptr, false);
    // Only main and later count, since pic runs through picture flows.
    EXPECT_EQ(it.GetCount(), 2u);
    // Nothing on page 1: the first story collected, and the page it is on.
    EXPECT_EQ(it.GetCurrent()->NameRef(), "later");
    EXPECT_EQ(it.GetPosition(), 1u);
    EXPECT_EQ(it.GetPageIndex(), 2);
    // From later, the circle goes to main, back to later and to main again. Page 5 never shows up,
    // because a step lands on the first page of a story.
    EXPECT_EQ(Walk(it, 3), (std::vector<std::string>{"main@3", "later@2", "main@3"}));
    EXPECT_EQ(it.GetPosition(), 2u);

    std::string text;
    EXPECT_TRUE(it.GetDescription(text));
    EXPECT_EQ(text, "the lead");
    EXPECT_TRUE(it.GetCurrentSectionName(text));
    EXPECT_EQ(text, "A");
    EXPECT_TRUE(it.GetCurrentName(text));
    EXPECT_EQ(text, "main");
    // Frame index 2 is page 3, the page the walk stopped on.
    EXPECT_EQ(it.GetCurrentPageThumbnail(), &a.GetFrameAt(2)->GetThumbnail());

    ArticleImageIterator images(book, 4, nullptr, false);
    ASSERT_EQ(images.GetCount(), 1u);
    EXPECT_EQ(images.GetCurrent()->NameRef(), "pic");
    // The start page is kept while the iterator has not moved, although pic first appears on page
    // 1. Advancing around the circle of one story still succeeds and then reports page 1.
    EXPECT_EQ(images.GetPageIndex(), 4);
    EXPECT_EQ(Walk(images, 2), (std::vector<std::string>{"pic@1", "pic@1"}));
}

TEST_F(ArticleFlowEntryIteratorTest, StartsAtTheStartStoryOnlyWhereItIsShown) {
    PageBundle& a = Place(book, "A", {"one:T", "two:T one:T"});
    ArticleFlowEntry& one = Story(a, "one", {0, 1});
    ArticleFlowEntry& two = Story(a, "two", {1});

    // The start story is on page 2, so it is current there, with page 2 reported rather than its
    // first page.
    ArticleTextIterator shown(book, 2, &one, false);
    EXPECT_EQ(shown.GetCurrent(), &one);
    EXPECT_EQ(shown.GetPageIndex(), 2);
    // Story two is not on page 1, so the start falls back to one, which is.
    ArticleTextIterator notShown(book, 1, &two, false);
    EXPECT_EQ(notShown.GetCurrent(), &one);

    // The current story's own text, none for a story without one.
    ASSERT_TRUE(one.SetText(std::make_unique<Text>(u"The first story.")).IsOk());
    ASSERT_NE(one.GetText(), nullptr);
    EXPECT_EQ(notShown.GetCurrentText(), one.GetText());

    // Moving to the story that is already current answers false, just as null does.
    EXPECT_FALSE(notShown.MoveTo(&one));
    EXPECT_FALSE(notShown.MoveTo(nullptr));
    EXPECT_TRUE(notShown.Contains(&two));
    EXPECT_TRUE(notShown.MoveTo(&two));
    EXPECT_EQ(notShown.GetCurrentText(), nullptr);
    EXPECT_EQ(notShown.GetPosition(), 2u);
    EXPECT_EQ(notShown.GetPageIndex(), 2);
    std::string description;
    EXPECT_FALSE(notShown.GetDescription(description));
    EXPECT_EQ(description, "No description available");

    // Only stories that take over content, when asked.
    (void)two.SetTakeOverContent(1);
    ArticleTextIterator takers(book, 1, nullptr, true);
    // The filter leaves two as the only entry, so it is current even though the start page 1 does
    // not show it.
    ASSERT_EQ(takers.GetCount(), 1u);
    EXPECT_EQ(takers.GetCurrent(), &two);
}

} // namespace
