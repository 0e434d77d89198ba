/*
 * Carries out a section's changes so that its page references, the articles running through them
 * and the book's page list stay in step. A reference enters the section's own list first and is
 * then published as a page; on removal the articles let go first. Work across the articles goes
 * through ForEachArticle, whose first failure ends the run and becomes the result, with earlier
 * steps left done. The page list and the workspace are pointers the section does not own and may
 * be null: without a page list nothing is published, without a workspace there is no style table
 * to hand on. Loading is split between Read and ReadChildren by record version.
 */
#include "Book/Sections/PageBundle.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/GuideLine.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/BundleVisitor.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "Utility/UT_StreamHelpers.h"

#include <set>

PageBundle::PageBundle() : setRefs_(this) {}

PageBundle::PageBundle(std::string_view name) : name_(name), setRefs_(this) {}

// The references, articles and links are copied through one shared context. The page list stays
// null, so references added to the copy are not published until SetPageList gives it one.
PageBundle::PageBundle(const PageBundle& source, UT_ReferenceResolver& context)
    : PersistentComposite(source), name_(source.name_), setRefs_(this, source.setRefs_, context),
      articles_(source.articles_, context), trailingLink_(source.trailingLink_, context),
      leadingLink_(source.leadingLink_, context), thumbnail_(source.thumbnail_),
      title_(source.title_), description_(source.description_) {
    RecordCopyOf(source, context);
    AttachToWorkspace(source.workspace_);
    // Runs last, since it routes the stories through the copied references and articles, which
    // must exist by then.
    RelinkArticleFlows();
}

PageBundle::~PageBundle() = default;

// An empty article list gives Ok. The count is read anew on each pass.
template <class Step>
UT_TypedError PageBundle::ForEachArticle(Step step) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < articles_.Count() && status.IsOk(); ++i) {
        status = step(*articles_.At(i));
    }
    return status;
}

// The order must match Write, and each later member is guarded by the version that introduced it.
// A 1.2 record, for example, yields the name, both links and the thumbnail here; its references
// and articles come from ReadChildren.
UT_TypedError PageBundle::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    UT_TypedError status = BookStreamStatus(in);
    if (status.IsOk()) {
        status = trailingLink_.ReadVersioned(in);
    }
    if (status.IsOk()) {
        status = leadingLink_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 2)) {
        status = thumbnail_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(2, 1)) {
        status = setRefs_.ReadVersioned(in);
        if (status.IsOk()) {
            status = articles_.ReadVersioned(in);
        }
    }
    if (status.IsOk() && VersionAtLeast(2, 2)) {
        status = guides_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(2, 3)) {
        ReadString(in, title_);
        status = BookStreamStatus(in);
    }
    if (status.IsOk() && VersionAtLeast(2, 4)) {
        ReadString(in, description_);
        status = BookStreamStatus(in);
    }
    return status;
}

UT_TypedError PageBundle::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    UT_TypedError status = BookStreamStatus(out);
    // The array order is the stored order that Read relies on, so moving an entry changes the
    // format. There are no version tests here: writing uses the current layout.
    Persistent* const members[] = {&trailingLink_, &leadingLink_, &thumbnail_,
                                   &setRefs_,      &articles_,    &guides_};
    for (Persistent* member : members) {
        if (status.IsOk()) {
            status = member->WriteVersioned(out, inPlace);
        }
    }
    if (status.IsOk()) {
        WriteString(out, title_);
        WriteString(out, description_);
        status = BookStreamStatus(out);
    }
    return status;
}

// The counterpart of the 2.1 test in Read: a record has its references and articles loaded by one
// of the two, not by both.
UT_TypedError PageBundle::ReadChildren(Storage& storage) {
    if (VersionAtLeast(2, 1)) {
        return UT_TypedError::Ok();
    }
    UT_TypedError status = setRefs_.AttachAndLoad(storage);
    if (status.IsOk()) {
        status = articles_.AttachAndLoad(storage);
    }
    return status;
}

// The reference stays in the list even when publishing its page fails.
UT_TypedError PageBundle::AddSetRef(SetRef& ref, int32_t position) {
    setRefs_.InsertAt(ref, position);
    return PublishSetRef(ref, ref.GetPlacement());
}

SetRef& PageBundle::AddFrameSet(PageFrameSet& set, int32_t position) {
    auto* ref = new SetRef(set);
    setRefs_.InsertAt(*ref, position);
    return *ref;
}

UT_TypedError PageBundle::AddArticle(std::unique_ptr<ArticleEntry> article) {
    // An article added before the section has a workspace gets its style table later, from
    // AttachToWorkspace.
    if (workspace_ != nullptr) {
        article->SetParentStyleTable(workspace_->GetStyleTable());
    }
    articles_.Add(std::move(article));
    return UT_TypedError::Ok();
}

UT_TypedError PageBundle::RemoveArticle(const ArticleEntry& article) {
    return articles_.Remove(article);
}

// The articles drop their unplaced flows first, so the purge of the page sets works on what they
// leave behind.
UT_TypedError PageBundle::CleanUpFlows() {
    UT_TypedError status = ForEachArticle([](ArticleEntry& article) {
        article.RemoveUnplacedFlows();
        return UT_TypedError::Ok();
    });
    for (size_t i = 0; i < setRefs_.GetCount() && status.IsOk(); ++i) {
        status = setRefs_.SetRefAt(i)->PurgeEmptyFlows();
    }
    return status;
}

UT_TypedError PageBundle::ReflowArticles() {
    return ForEachArticle([](ArticleEntry& article) { return article.RelayoutAll(); });
}

UT_TypedError PageBundle::ReflowMarkedArticles() {
    return ForEachArticle([](ArticleEntry& article) { return article.RelayoutPending(); });
}

PageFrame* PageBundle::GetFrameAt(size_t index) const {
    const SetRef* ref = setRefs_.SetRefAt(index);
    return ref != nullptr ? ref->GetCurrentFrame() : nullptr;
}

bool PageBundle::GetTitle(std::string& title) const {
    // An empty title counts as none: the caller then gets the section's name, and false tells it
    // that this is the fallback. SetTitle with an empty string brings the fallback back.
    if (title_.empty()) {
        GetNameText(title);
        return false;
    }
    title = title_;
    return true;
}

bool PageBundle::SetTitle(const std::string& title) {
    title_ = title;
    return !title_.empty();
}

UT_TypedError PageBundle::RemoveSetRef(const SetRef& ref,
                                       std::vector<std::unique_ptr<FlowLinkRecord>>* removedPairs) {
    const UT_TypedError status = ForEachArticle(
        [&](ArticleEntry& article) { return article.RemovePage(ref, removedPairs); });
    // The reference leaves only after every article has released it; if one fails, it stays in the
    // list. The caller should not count on `ref` still existing after a successful removal unless
    // it holds a count of its own.
    if (status.IsOk()) {
        (void)setRefs_.Remove(ref);
    }
    return status;
}

UT_TypedError PageBundle::DuplicateSetRef(const SetRef& ref) {
    // Used as it stands when the source has no page. Otherwise a source on page 4 gives placement
    // 5, directly after it.
    PagePlacement placement{PagePlacement::kNoPage, kDuplicateWithoutPage};
    if (const Page* page = ref.GetPage(); page != nullptr) {
        placement = {page->GetPageNumber() + 1, PagePlacement::AtPageNumber};
    }
    const int32_t index = setRefs_.IndexOf(&ref);
    CloneContext context(CopyPurpose::Insert);
    auto* copy = new SetRef(ref, context);
    // Must come before AddSetRef, which publishes the page at the placement stored in the
    // reference.
    copy->SetPlacement(placement);
    UT_TypedError status = AddSetRef(*copy, index + 1);
    if (status.IsOk()) {
        status = ForEachArticle(
            [&](ArticleEntry& article) { return article.InsertPageAfter(ref, *copy); });
    }
    return status;
}

SetRef* PageBundle::AddPageAfter(SetRef& page) {
    const uint32_t before = setRefs_.GetCount();
    if (setRefs_.IndexOf(&page) < 0) {
        return nullptr;
    }
    (void)DuplicateSetRef(page);
    // The count decides, not the status: a copy that got into the list is returned even if a later
    // step of the duplication failed. It sits directly behind `page`.
    return setRefs_.GetCount() > before ? setRefs_.SetRefAt(setRefs_.IndexOf(&page) + 1) : nullptr;
}

UT_TypedError PageBundle::PublishSetRefs(PagePlacement placement) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < setRefs_.GetCount() && status.IsOk(); ++i) {
        SetRef& ref = *setRefs_.SetRefAt(i);
        // `placement` is a running value: the reference's own placement is worked into it before
        // publishing, and it then advances for the next reference, so an adjustment carries on to
        // the pages that follow.
        placement.CountPlacement(ref.GetPlacement());
        status = PublishSetRef(ref, placement);
        placement.Advance();
    }
    return status;
}

UT_TypedError PageBundle::PublishSetRef(SetRef& ref, PagePlacement placement) {
    // Having no page list is a success, which lets a section be filled before it belongs to a
    // book.
    if (pageList_ == nullptr) {
        return UT_TypedError::Ok();
    }
    return pageList_->InsertNewPage(ref, InsertPosition{placement.page, placement.code});
}

UT_TypedError PageBundle::FindSetRefPage(size_t index, PagePlacement& position) const {
    const SetRef* ref = setRefs_.SetRefAt(index);
    if (ref == nullptr || ref->GetPage() == nullptr || pageList_ == nullptr) {
        return BookError(BookError::NoSuchPageFrame);
    }
    InsertPosition found;
    const UT_TypedError status = pageList_->FindPage(ref->GetPage(), found);
    // `position` is written only on success, so the caller's value survives a failure.
    if (status.IsOk()) {
        position = {found.value, PagePlacement::AtPageNumber};
    }
    return status;
}

UT_TypedError PageBundle::MergeArticlesFrom(PageBundle& other, ArticleList& leftovers,
                                            const ArticleFlow& drop) {
    // A separate list of the other section's articles, from which matched ones drop out. If the
    // other section has A, B and C and this one's articles match A and C, B remains and goes to
    // `leftovers`.
    std::unique_ptr<Article> candidates = Article::WorkingList(other.articles_);
    const UT_TypedError status = ForEachArticle([&](ArticleEntry& article) {
        ArticleEntry* match = candidates->BestMatchFor(article);
        // An article without a match keeps its content and does not stop the merge.
        return match != nullptr ? article.TakeOverContentFrom(*match, drop) : UT_TypedError::Ok();
    });
    if (!status.IsOk()) {
        return status;
    }
    return other.RemoveArticles(*candidates, &leftovers);
}

// `list` must not be the section's own article list: taking an article shortens that list while
// the index moves on, so of A, B and C, B would be skipped.
UT_TypedError PageBundle::RemoveArticles(const Article& list, ArticleList* removed) {
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < list.Count() && status.IsOk(); ++i) {
        // Declared inside the loop so that an article nobody claims is deleted at the end of its
        // pass.
        std::unique_ptr<ArticleEntry> taken;
        status = articles_.Take(*list.At(i), taken);
        if (taken != nullptr && removed != nullptr) {
            removed->push_back(std::move(taken));
        }
    }
    return status;
}

void PageBundle::AttachToWorkspace(BookHost* workspace) {
    workspace_ = workspace;
    trailingLink_.SetWorkspace(workspace);
    leadingLink_.SetWorkspace(workspace);
    // A null workspace still reaches both links, but the articles are not visited.
    if (workspace != nullptr) {
        (void)ForEachArticle([&](ArticleEntry& article) {
            article.SetParentStyleTable(workspace->GetStyleTable());
            return UT_TypedError::Ok();
        });
    }
}

// Walks the master links with an explicit stack, comparing links by address.
bool PageBundle::LeadsTo(const BundleLink& link) const {
    std::vector<const PageBundle*> toVisit{this};
    std::set<const PageBundle*> seen;
    while (!toVisit.empty()) {
        const PageBundle* section = toVisit.back();
        toVisit.pop_back();
        // Master links can form a circle: if this section leads to M and M leads back, the second
        // visit ends here instead of looping forever.
        if (!seen.insert(section).second) {
            continue;
        }
        for (const BundleLink* own : {&section->trailingLink_, &section->leadingLink_}) {
            // Tested before the link's section is looked at, so a link that leads nowhere is still
            // found.
            if (own == &link) {
                return true;
            }
            if (own->GetBundle() != nullptr) {
                toVisit.push_back(own->GetBundle());
            }
        }
    }
    return false;
}

void PageBundle::RelinkArticleFlows() {
    (void)ForEachArticle([](ArticleEntry& article) {
        article.AdoptPageFlowsAll();
        return UT_TypedError::Ok();
    });
}

UT_TypedError PageBundle::AddGuide(std::unique_ptr<GuideLine> guide) {
    return guides_.InsertAt(std::move(guide), OrderedList::kAtEnd);
}

UT_TypedError PageBundle::RemoveGuide(const GuideLine& key) {
    return guides_.RemoveMatching(key);
}

int32_t PageBundle::Accept(BundleVisitor& visitor) {
    return visitor.VisitBundle(*this);
}

StyleTable* PageBundle::BookStyleTable() {
    return workspace_ != nullptr ? workspace_->GetStyleTable() : nullptr;
}
