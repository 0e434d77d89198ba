#pragma once

#include "Book/Articles/Article.h"
#include "Book/Articles/SectionPages.h"
#include "Book/Items/PagePlacement.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/PageBundleInterface.h"
#include "Book/Sets/ListSetRefs.h"
#include "Book/Sets/PageBundleLayout.h"
#include "Book/Tables/OrderedList.h"
#include "FileStorage/RegisteredObject.h"
#include "Graphic/ThumbnailImage.h"
#include "PersistentStorage/PersistentCollection.h"
#include "PersistentStorage/SharedCount.h"

#include <memory>
#include <string>
#include <vector>

class BookHost;
class BundleVisitor;
class GuideLine;
class ListPage;
struct FlowLinkRecord;

// A section of the book: a named run of page sets (one SetRef per page, in page order), the
// articles whose stories flow through their frames, two links to the master sections drawn
// behind (leading) and in front of (trailing) its pages, a thumbnail, its guides, a title and a
// description. It owns all of these. A section placed in the book knows the book's page list
// and publishes one page into it for each page set it gains.
//
// Stored form ("PageBundle", version 2.4, in "Data"): the name, the trailing and the leading
// link, the thumbnail, the set references, the articles, the guides (each versioned), then the
// title and the description. Older records have fewer: the thumbnail from 1.2, the references
// and articles from 2.1 (before, they are child storages of the section's own), the guides from
// 2.2, the title from 2.3, the description from 2.4. Reading stops at the first member that
// fails; the rest keep their defaults.
class PageBundle final : public Registration<PageBundle>,
                         public SharedCount,
                         public PersistentComposite,
                         public PageBundleInterface,
                         public PageBundleLayout,
                         public SectionPages,
                         public ArticleFlowDirectory::Section {
public:
    PageBundle();
    explicit PageBundle(std::string_view name);
    // Everything but the guides (a copy has none), through the context; no page list. The copy
    // joins the source's workspace and routes its stories through its own pages.
    PageBundle(const PageBundle& source, UT_ReferenceResolver& context);
    PageBundle(const PageBundle&) = delete;
    PageBundle& operator=(const PageBundle&) = delete;
    ~PageBundle() override;

    // The placement code of a duplicated page set whose source has no page: passed on to the
    // page list unchanged, where it places the page in front.
    static constexpr int32_t kDuplicateWithoutPage = 5;

    std::string_view TypeName() const override { return "PageBundle"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 2;
        minor = 4;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    // Records before 2.1 keep the set references and the articles in child storages.
    UT_TypedError ReadChildren(Storage& storage) override;
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }

    // PageBundleInterface
    const std::string& GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    void SetThumbnail(const ThumbnailImage& thumbnail) override { thumbnail_ = thumbnail; }
    [[nodiscard]] UT_TypedError AddSetRef(SetRef& ref, int32_t position) override;
    [[nodiscard]] UT_TypedError AddArticle(std::unique_ptr<ArticleEntry> article) override;
    [[nodiscard]] UT_TypedError RemoveArticle(const ArticleEntry& article) override;
    [[nodiscard]] UT_TypedError CleanUpFlows() override;
    [[nodiscard]] UT_TypedError ReflowArticles() override;
    [[nodiscard]] UT_TypedError ReflowMarkedArticles() override;
    Page* GetTrailingPage() override { return trailingLink_.GetPage(); }
    Page* GetLeadingPage() override { return leadingLink_.GetPage(); }
    ThumbnailImage& GetThumbnail() override { return thumbnail_; }
    uint32_t GetSetRefCount() const override { return setRefs_.GetCount(); }
    PageFrame* GetFrameAt(size_t index) const override;
    bool GetTitle(std::string& title) const override;
    bool SetTitle(const std::string& title) override;
    void GetNameText(std::string& name) const override { name = name_; }
    void SetDescription(const std::string& description) override { description_ = description; }
    void GetDescription(std::string& description) const override { description = description_; }
    PageBundle& GetBundle() override { return *this; }

    // ArticleFlowDirectory::Section (its name is GetName above)
    size_t GetArticleCount() const override { return articles_.Count(); }
    ArticleFlowDirectory::Article* GetArticle(size_t index) const override {
        return articles_.At(index);
    }

    // A new set reference to the set, inserted without publishing a page (while the section is
    // built, before it is in a book).
    SetRef& AddFrameSet(PageFrameSet& set, int32_t position);
    // The stories let go of the reference's pages (what went is recorded in `removedPairs`,
    // with the article's name, when given), then the reference leaves.
    [[nodiscard]] UT_TypedError
    RemoveSetRef(const SetRef& ref,
                 std::vector<std::unique_ptr<FlowLinkRecord>>* removedPairs = nullptr);
    // A copy of the reference right after it, published right after its page, and every story
    // through the reference runs through the copy next.
    [[nodiscard]] UT_TypedError DuplicateSetRef(const SetRef& ref);
    SetRef* GetSetRefAt(size_t index) const { return setRefs_.SetRefAt(index); }
    ListSetRefs& GetSetRefs() { return setRefs_; }
    int32_t IndexOfSetRef(const SetRef* ref) const { return setRefs_.IndexOf(ref); }
    // One page per set reference from the placement on, each moved by its reference's own
    // placement; stops at the first failure.
    [[nodiscard]] UT_TypedError PublishSetRefs(PagePlacement placement);
    // A new page for the reference at the placement; nothing without a page list.
    [[nodiscard]] UT_TypedError PublishSetRef(SetRef& ref, PagePlacement placement);
    // The page number of the page of the reference at the index; BookError NoSuchPageFrame when
    // there is no such reference, page or page list.
    [[nodiscard]] UT_TypedError FindSetRefPage(size_t index, PagePlacement& position) const;

    using ArticleList = std::vector<std::unique_ptr<ArticleEntry>>;
    // Each article takes the content of the other section's article that matches it best, which
    // then loses the stories named in `drop`; the other section's articles that matched none
    // leave it for `leftovers`. Stops at the first failure (a story named in `drop` that a
    // matched article lacks is one: BookError NoSuchName), and then nothing is handed back.
    [[nodiscard]] UT_TypedError MergeArticlesFrom(PageBundle& other, ArticleList& leftovers,
                                                  const ArticleFlow& drop);
    // The listed articles (those very objects) leave the section, in list order, for `removed`
    // (deleted when null).
    [[nodiscard]] UT_TypedError RemoveArticles(const Article& list, ArticleList* removed = nullptr);
    Article& GetArticles() { return articles_; }
    const Article& GetArticles() const { return articles_; }

    // The section, its links' sections and its articles join the workspace (its style table).
    void AttachToWorkspace(BookHost* workspace);
    BookHost* GetWorkspace() const { return workspace_; }
    void SetPageList(ListPage* pageList) { pageList_ = pageList; }
    ListPage* GetPageList() const { return pageList_; }
    // Whether the link is one of this section's, or of the sections its masters lead to.
    bool LeadsTo(const BundleLink& link) const;
    BundleLink& GetTrailingLink() { return trailingLink_; }
    BundleLink& GetLeadingLink() { return leadingLink_; }

    [[nodiscard]] UT_TypedError AddGuide(std::unique_ptr<GuideLine> guide);
    // BookError NoMatch when no guide matches.
    [[nodiscard]] UT_TypedError RemoveGuide(const GuideLine& key);
    OrderedList& GetGuides() { return guides_; }

    const std::string& GetTitleText() const { return title_; }
    const std::string& GetDescriptionText() const { return description_; }

    // The visitor's section operation; 0 tells a walk to stop.
    int32_t Accept(BundleVisitor& visitor);

    // A cursor over the section's articles (PageBundleArticleIterator.h).
    class ArticleIterator;

    // PageBundleLayout
    void RelinkArticleFlows() override;
    [[nodiscard]] UT_TypedError RelayoutArticles() override { return ReflowArticles(); }
    StyleTable* BookStyleTable() override;
    // SectionPages: the stories' overflow gets a page copied from the given one.
    SetRef* AddPageAfter(SetRef& page) override;

private:
    // Runs the step on every article, in order, until one fails.
    template <class Step>
    UT_TypedError ForEachArticle(Step step);

    std::string name_;
    ListSetRefs setRefs_;
    Article articles_;
    BundleLink trailingLink_;
    BundleLink leadingLink_;
    ThumbnailImage thumbnail_;
    OrderedList guides_;
    std::string title_;
    std::string description_;
    ListPage* pageList_ = nullptr;
    BookHost* workspace_ = nullptr;
};
