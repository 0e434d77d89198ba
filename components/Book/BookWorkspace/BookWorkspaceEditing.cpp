/*
 * Replaces whole sections of the book, takes pages out and puts them back for undo, and builds the
 * tree of a page with its masters. The three ways to replace end in ReplaceSection, which merges
 * the stories, deletes the old section and inserts the new one where the old one began. Undo takes
 * two steps: RemovePageForUndo hands out a record, and RestorePage uses it to bring back the
 * section or the set reference with its story pairs, then moves the page to its old number.
 */
#include "Book/BookError.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/BookWorkspace/PageRemovalRecord.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Items/CloneContext.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sections/PageBundleArticleIterator.h"

// A record owns its section only when the whole section was taken out. With SetRefRemoved the
// pointer names a section that stayed in the book, and deleting that would take live pages with
// it.
PageRemovalRecord::~PageRemovalRecord() {
    if (kind == SectionRemoved && !restored && section != nullptr) {
        Bundle::DeleteSection(section);
    }
}

UT_TypedError BookWorkspace::ReplaceSection(PageBundle& replacement, PageBundle& old,
                                            ArticleList& leftovers, const ArticleFlow& drop) {
    if (!sections_.Contains(old)) {
        return UT_TypedError::Ok();
    }
    // Deleting the old section would delete a replacement that is the old section; one the
    // book holds already, placed, published or as the master of a link, would be held twice.
    if (sections_.Contains(replacement) || publishedBundles_.Contains(replacement) ||
        replacement.InlineHolder() != nullptr) {
        return &replacement == &old ? UT_TypedError::Ok() : BookError(BookError::SectionState);
    }
    // The old section's first page has to be looked up while the book still holds it. In A1 B1 B2
    // C1, B starts at page 2, so its replacement goes in between A1 and C1.
    PagePlacement placement{1, PagePlacement::AtPageNumber};
    (void)old.FindSetRefPage(0, placement);
    // Merging needs the old section's articles, so it comes before the deletion; when it fails,
    // the old section has not been taken out of the book.
    const UT_TypedError status = replacement.MergeArticlesFrom(old, leftovers, drop);
    if (!status.IsOk()) {
        return status;
    }
    (void)DeleteSection(old);
    return InsertBundle(replacement, placement);
}

UT_TypedError BookWorkspace::ReplaceSectionWithCopy(const PageBundle& source, PageBundle& old,
                                                    ArticleList& leftovers,
                                                    const ArticleFlow& drop) {
    CloneContext context(CopyPurpose::Insert);
    auto* copy = new PageBundle(source, context);
    // As an inserted copy: the copy's own stories are laid into its frames, or a story that
    // takes over nothing of the old section would show nowhere.
    (void)copy->ReflowArticles();
    const UT_TypedError status = ReplaceSection(*copy, old, leftovers, drop);
    // The check is given the copy and not the status, because ReplaceSection also answers Ok
    // without placing anything when the old section is not in the book.
    DropIfRefused(*copy);
    return status;
}

UT_TypedError BookWorkspace::ReplaceSectionWithPublished(std::string_view name, PageBundle& old,
                                                         ArticleList& leftovers,
                                                         const ArticleFlow& drop) {
    const PageBundle* published = publishedBundles_.FindByName(name);
    if (published == nullptr) {
        return BookError(BookError::SectionState);
    }
    return ReplaceSectionWithCopy(*published, old, leftovers, drop);
}

std::unique_ptr<PageRemovalRecord> BookWorkspace::RemovePageForUndo(int32_t number) {
    Page* page = GetPage(number);
    PageBundle* section = page != nullptr ? page->GetBundle() : nullptr;
    if (section == nullptr) {
        return nullptr;
    }
    auto record = std::make_unique<PageRemovalRecord>();
    record->pageNumber = number;
    UT_TypedError status = UT_TypedError::Ok();
    if (section->GetSetRefCount() == 1) {
        status = sections_.Remove(*section);
        record->kind = PageRemovalRecord::SectionRemoved;
    } else {
        SetRef* ref = page->GetSetRef();
        // Taken before the removal, so that the set reference outlives its section's hold on it
        // and the same object can be put back.
        record->setRef = PersistentRef<SetRef>(ref);
        record->setRefIndex = section->IndexOfSetRef(ref);
        status = section->RemoveSetRef(*ref, &record->removedPairs);
        if (status.IsOk()) {
            status = pages_.RemovePage(page);
        }
    }
    if (!status.IsOk()) {
        return nullptr;
    }
    // Set only after success: a failed removal drops the record above, and with its kind already
    // SectionRemoved the destructor would otherwise delete a section the book still holds.
    record->section = section;
    return record;
}

UT_TypedError BookWorkspace::RestorePage(PageRemovalRecord& record) {
    record.restored = true;
    UT_TypedError status = UT_TypedError::Ok();
    if (record.kind == PageRemovalRecord::SectionRemoved) {
        status = InsertBundle(*record.section, {PagePlacement::kNoPage, PagePlacement::AtEnd});
        record.section = nullptr;
    } else if (record.section == nullptr || !sections_.Contains(*record.section) ||
               record.setRef.Get() == nullptr) {
        status = BookError(BookError::SectionState);
    } else {
        SetRef& ref = *record.setRef.Get();
        status = record.section->AddSetRef(ref, record.setRefIndex);
        record.setRef = PersistentRef<SetRef>();
        GiveBackPairs(*record.section, ref, record.removedPairs);
    }
    if (status.IsOk()) {
        // Both branches bring the page back as the last one. With page 3 of 5 removed, 4 remain;
        // the restored page becomes number 5 and moves to 3.
        const auto last = static_cast<int32_t>(GetPageCount());
        status = MovePage({last, PagePlacement::AtPageNumber},
                          {record.pageNumber, PagePlacement::AtPageNumber});
    }
    return status;
}

// Each pair goes back into the story of the article and name it was taken from, where it was.
void BookWorkspace::GiveBackPairs(PageBundle& section, SetRef& ref,
                                  std::vector<std::unique_ptr<FlowLinkRecord>>& pairs) {
    for (const auto& pair : pairs) {
        // The search begins again at the first article for each pair, and goes on past an article
        // of the right name that lacks the flow. A pair that finds no flow is dropped by the clear
        // below.
        PageBundle::ArticleIterator articles(section);
        while (ArticleEntry* article = articles.NextEntry()) {
            if (article->NameRef() != pair->articleName) {
                continue;
            }
            if (ArticleFlowEntry* flow = article->FindFlow(pair->articleFlowName)) {
                (void)flow->AddFlowPair(ref, pair->pageFlowName, pair->position + 1);
                break;
            }
        }
    }
    pairs.clear();
}

std::unique_ptr<FrameNode> BookWorkspace::BuildPageTree(PageBundle* section, PageFrame* frame,
                                                        bool withMasters) {
    auto tree = std::make_unique<FrameNode>();
    // A null master, or one without a linked frame, adds nothing. The children are the masters'
    // own trees, linked and not copied.
    auto link = [&tree](BundleLink* master) {
        if (FrameNode* linked = master != nullptr ? master->GetLinkedFrame() : nullptr) {
            (void)tree->LinkNode(IdNameRef(), *linked);
        }
    };
    if (withMasters) {
        link(&leadingLink_);
        link(section != nullptr ? &section->GetLeadingLink() : nullptr);
    }
    if (frame != nullptr) {
        (void)tree->LinkNode(IdNameRef(), frame->GetFrameTree());
    }
    if (withMasters) {
        link(&trailingLink_);
        link(section != nullptr ? &section->GetTrailingLink() : nullptr);
    }
    return tree;
}
