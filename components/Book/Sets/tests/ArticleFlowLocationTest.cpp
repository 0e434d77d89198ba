// Finding an article flow's place by names, and a flow again by its names.

#include "Book/Sets/ArticleFlowLocation.h"
#include "Book/Articles/ArticleFlowEntry.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// A flow is only an identity here.
using Flow = ArticleFlowEntry;

// An in-memory article for the search to walk. A flow's name is kept beside the pointer, not in
// the flow, so one flow can stand in several articles, under a name of its own in each. The flows
// are not owned.
class Article : public ArticleFlowDirectory::Article {
public:
    explicit Article(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const override { return name_; }
    size_t GetFlowCount() const override { return flows_.size(); }
    // No bounds check: the index must be below GetFlowCount.
    ArticleFlowEntry* GetFlow(size_t index) const override { return flows_[index].second; }
    std::string_view GetFlowName(size_t index) const override { return flows_[index].first; }
    void Add(std::string name, Flow& flow) { flows_.emplace_back(std::move(name), &flow); }

private:
    std::string name_;
    std::vector<std::pair<std::string, ArticleFlowEntry*>> flows_;
};

// Keeps pointers to articles in the order they were added, which is the order the search meets
// them by index. The articles must outlive it.
class Section : public ArticleFlowDirectory::Section {
public:
    explicit Section(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const override { return name_; }
    size_t GetArticleCount() const override { return articles_.size(); }
    ArticleFlowDirectory::Article* GetArticle(size_t index) const override {
        return articles_[index];
    }
    void Add(Article& article) { articles_.push_back(&article); }

private:
    std::string name_;
    std::vector<Article*> articles_;
};

// The root of the directory handed to both functions under test; like the other two, it owns
// nothing it lists.
class Book : public ArticleFlowDirectory {
public:
    size_t GetSectionCount() const override { return sections_.size(); }
    ArticleFlowDirectory::Section* GetSection(size_t index) const override {
        return sections_[index];
    }
    void Add(Section& section) { sections_.push_back(&section); }

private:
    std::vector<Section*> sections_;
};

// Two sections named "Body" (the first without a "story" in its article "Main"), a section
// "Cover", and one flow used twice.
class ArticleFlowLocationTest : public ::testing::Test {
protected:
    // The order of these calls decides the expected results. Cover is added between the two Body
    // sections, so the flow used twice is met there first, although mainB_ gets it earlier. Side
    // comes before Main in the second Body, so a search has to pass an article with no flows.
    void SetUp() override {
        mainA_.Add("notes", notes_);
        mainB_.Add("story", story_);
        mainB_.Add("Story", otherCase_);
        mainB_.Add("twice", twice_);
        cover_.Add("twice", twice_);
        body1_.Add(mainA_);
        body2_.Add(side_);
        body2_.Add(mainB_);
        coverSection_.Add(cover_);
        book_.Add(body1_);
        book_.Add(coverSection_);
        book_.Add(body2_);
    }

    // The flows, articles and sections are members of the fixture, so the pointers between them
    // hold for the whole test. nowhere_ is never added to an article and serves as the flow that
    // cannot be found.
    Flow notes_, story_, otherCase_, twice_, nowhere_;
    Article mainA_{"Main"}, mainB_{"Main"}, side_{"Side"}, cover_{"Front"};
    Section body1_{"Body"}, body2_{"Body"}, coverSection_{"Cover"};
    Book book_;
};

TEST_F(ArticleFlowLocationTest, TheFirstPlaceOfAFlowByNames) {
    struct Case {
        const char* name;
        const Flow* flow;
        bool found;
        ArticleFlowNames names;
    };
    const Case cases[] = {
        {"first section", &notes_, true, {"Body", "Main", "notes"}},
        {"later section", &story_, true, {"Body", "Main", "story"}},
        {"first of two places", &twice_, true, {"Cover", "Front", "twice"}},
        {"nowhere", &nowhere_, false, {"unchanged", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that no place in the book uses: the last case expects it back, which shows that
        // a failed search leaves the names alone.
        ArticleFlowNames names{"unchanged", "", ""};
        EXPECT_EQ(FindArticleFlowLocation(book_, *c.flow, names), c.found);
        // Joining the three parts makes one comparison, and a failure prints the whole path.
        EXPECT_EQ(names.section + "/" + names.article + "/" + names.flow,
                  c.names.section + "/" + c.names.article + "/" + c.names.flow);
    }
}

// For Body/Main/story, the first Body does have an article Main, but it holds only notes. The
// search must go on past it and Cover to the third section, and there past Side. One that gave up
// at the first matching section or article would fail.
TEST_F(ArticleFlowLocationTest, AFlowByNamesGoesOnPastSectionsAndArticlesWithoutIt) {
    struct Case {
        ArticleFlowNames names;
        const Flow* flow;
        const Section* section;
        const Article* article;
    };
    // The last three rows must miss: two differ from a real path only in letter case, and in the
    // third the section has the flow, but in another article.
    const Case cases[] = {
        {{"Body", "Main", "story"}, &story_, &body2_, &mainB_},
        {{"Body", "Main", "Story"}, &otherCase_, &body2_, &mainB_},
        {{"Body", "Main", "notes"}, &notes_, &body1_, &mainA_},
        {{"Cover", "Front", "twice"}, &twice_, &coverSection_, &cover_},
        {{"Body", "Main", "STORY"}, nullptr, nullptr, nullptr},
        {{"body", "Main", "story"}, nullptr, nullptr, nullptr},
        {{"Body", "Side", "story"}, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.section + "/" + c.names.article + "/" + c.names.flow);
        // Null at the start, so the rows that miss expect null for all three whether the function
        // clears them or leaves them untouched.
        ArticleFlowDirectory::Section* section = nullptr;
        ArticleFlowDirectory::Article* article = nullptr;
        ArticleFlowEntry* flow = nullptr;
        EXPECT_EQ(FindArticleFlowByNames(book_, c.names, section, article, flow),
                  c.flow != nullptr);
        EXPECT_EQ(flow, c.flow);
        // Comparing pointers tells the two sections named Body apart, which their names could not;
        // the same goes for the two articles named Main.
        EXPECT_EQ(section, c.section);
        EXPECT_EQ(article, c.article);
    }
}

} // namespace
