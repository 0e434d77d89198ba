/*
 * Gathers once, in the constructor, the distinct stories that the book's page frames show and that
 * fit the mode, then moves over that fixed list. Collect fills stories_ and picks the first
 * current story; afterwards Advance and MoveTo choose an index, and MakeCurrent brings current_,
 * position_ and pageIndex_ into step. Page and section lookups go through workspace_ afresh at
 * each call.
 */
#include "Book/Sections/ArticleFlowEntryIterator.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/BundleInst.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundleArticleIterator.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Calls `visit` with the story of every page flow of the frame the page shows, in table order.
template <class Visit>
void ForEachShownStory(Page* page, Visit visit) {
    PageFrame* frame = page != nullptr ? page->GetPageFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    PageFlow& flows = frame->GetFlows();
    // The table keeps its own cursor, so a walk starts by rewinding it, and visit must not step
    // through the same table or entries would be skipped or repeated.
    flows.Rewind();
    for (PageFlowEntry* entry = flows.Next(); entry != nullptr; entry = flows.Next()) {
        // A flow that is not a story is passed over; a story with two flows in the frame is
        // visited twice, so visitors must bear repeats.
        if (ArticleFlowEntry* story = AsArticleFlowEntry(entry->GetArticleFlow())) {
            visit(*story);
        }
    }
}

} // namespace

ArticleFlowEntryIterator::ArticleFlowEntryIterator(BookHost& workspace, Mode mode,
                                                   int32_t startPage, const ArticleFlowEntry* start,
                                                   bool takeOverOnly)
    : workspace_(workspace), pageIndex_(startPage), mode_(mode), takeOverOnly_(takeOverOnly) {
    Collect(startPage, start);
}

Page* ArticleFlowEntryIterator::PageAt(int32_t number) const {
    ListPage* pages = workspace_.GetPageList();
    return pages != nullptr ? dynamic_cast<Page*>(pages->PageAt(number)) : nullptr;
}

bool ArticleFlowEntryIterator::Qualifies(const ArticleFlowEntry& flow) const {
    const bool kind =
        mode_ == Mode::Text ? flow.RunsThroughTextFrames() : flow.RunsThroughImageFrames();
    return kind && (!takeOverOnly_ || flow.GetTakeOverContent() != 0);
}

bool ArticleFlowEntryIterator::IsShownOn(const ArticleFlowEntry& flow, int32_t pageNumber) const {
    bool shown = false;
    ForEachShownStory(PageAt(pageNumber),
                      [&](ArticleFlowEntry& story) { shown = shown || &story == &flow; });
    return shown;
}

int32_t ArticleFlowEntryIterator::PageIndexOf(const ArticleFlowEntry& flow) const {
    const ListPage* pages = workspace_.GetPageList();
    const auto count = static_cast<int32_t>(pages != nullptr ? pages->GetCount() : 0);
    for (int32_t n = 1; n <= count; ++n) {
        if (IsShownOn(flow, n)) {
            return n;
        }
    }
    return 1;
}

void ArticleFlowEntryIterator::Collect(int32_t startPage, const ArticleFlowEntry* start) {
    const ListPage* pages = workspace_.GetPageList();
    const auto count = static_cast<int32_t>(pages != nullptr ? pages->GetCount() : 0);
    ArticleFlowEntry* startPageFirst = nullptr;
    // A story shown on many pages is asked once whether it qualifies: the question walks all its
    // pages, so asking it at every page made a long book's stories cost the square of its pages.
    std::unordered_map<const ArticleFlowEntry*, bool> qualifies;
    for (int32_t n = 1; n <= count; ++n) {
        ForEachShownStory(PageAt(n), [&](ArticleFlowEntry& story) {
            // try_emplace inserts only at the first meeting: a qualifying story on pages 2, 3 and
            // 5 is tested and collected at page 2, and pages 3 and 5 read the stored verdict.
            const auto [verdict, first] = qualifies.try_emplace(&story, false);
            if (first) {
                verdict->second = Qualifies(story);
                if (verdict->second) {
                    stories_.push_back(&story);
                }
            }
            if (!verdict->second) {
                return;
            }
            // This stands outside the first-meeting branch because a story collected on page 1 may
            // also be the first qualifying one on start page 4.
            if (n == startPage && startPageFirst == nullptr) {
                startPageFirst = &story;
            }
        });
    }
    if (stories_.empty()) {
        return;
    }
    // With A collected from page 1 and B from page 2, start page 2 and start A not shown there,
    // chosen becomes 1, position_ 2, and pageIndex_ stays 2. Index 0 remains when the start page
    // shows no qualifying story.
    size_t chosen = 0;
    const auto found = std::find(stories_.begin(), stories_.end(), start);
    if (start != nullptr && found != stories_.end() && IsShownOn(*start, startPage)) {
        chosen = static_cast<size_t>(found - stories_.begin());
    } else if (startPageFirst != nullptr) {
        chosen = static_cast<size_t>(std::find(stories_.begin(), stories_.end(), startPageFirst) -
                                     stories_.begin());
    }
    current_ = stories_[chosen];
    position_ = static_cast<uint32_t>(chosen + 1);
    // The start page is kept whenever it shows the story, even if an earlier page does too;
    // MakeCurrent, in contrast, goes to the first page showing it.
    if (!IsShownOn(*current_, startPage)) {
        pageIndex_ = PageIndexOf(*current_);
    }
}

void ArticleFlowEntryIterator::MakeCurrent(size_t index) {
    current_ = stories_[index];
    position_ = static_cast<uint32_t>(index + 1);
    pageIndex_ = PageIndexOf(*current_);
}

bool ArticleFlowEntryIterator::Advance() {
    if (stories_.empty()) {
        return false;
    }
    // position_ is 1-based, so it is already the index of the next story: of three, position 1
    // leads to index 1 and position 3 wraps to 0. A single story comes round to itself with true,
    // so a loop must count by GetCount.
    MakeCurrent(position_ < stories_.size() ? position_ : 0);
    return true;
}

bool ArticleFlowEntryIterator::Contains(const ArticleFlowEntry* flow) const {
    // Excluding the current story keeps MoveTo from resetting pageIndex_ to that story's first
    // page.
    return flow != nullptr && flow != current_ &&
           std::find(stories_.begin(), stories_.end(), flow) != stories_.end();
}

bool ArticleFlowEntryIterator::MoveTo(const ArticleFlowEntry* flow) {
    if (!Contains(flow)) {
        return false;
    }
    MakeCurrent(
        static_cast<size_t>(std::find(stories_.begin(), stories_.end(), flow) - stories_.begin()));
    return true;
}

bool ArticleFlowEntryIterator::GetDescription(std::string& description) const {
    description = kNoDescription;
    if (current_ == nullptr) {
        return false;
    }
    (void)current_->GetTag(description);
    if (description.empty()) {
        description = kNoDescription;
        return false;
    }
    return true;
}

void ArticleFlowEntryIterator::GetWorkspaceName(std::string& name) const {
    workspace_.GetTitle(name);
}

ThumbnailImage* ArticleFlowEntryIterator::GetCurrentPageThumbnail() const {
    Page* page = PageAt(pageIndex_);
    PageFrame* frame = page != nullptr ? page->GetPageFrame() : nullptr;
    return frame != nullptr ? &frame->GetThumbnail() : nullptr;
}

bool ArticleFlowEntryIterator::GetCurrentName(std::string& name) const {
    if (current_ == nullptr) {
        return false;
    }
    name = current_->NameRef();
    return true;
}

bool ArticleFlowEntryIterator::GetCurrentSectionName(std::string& name) const {
    if (current_ == nullptr) {
        return false;
    }
    // Without a current story name keeps its old text; from here on, a story found in no placed
    // section leaves it empty.
    name.clear();
    const BundleInst* sections = workspace_.GetSections();
    for (size_t s = 0; sections != nullptr && s < sections->GetCount(); ++s) {
        const PageBundle& section = *sections->At(s);
        PageBundle::ArticleIterator articles(section);
        while (const ArticleEntry* article = articles.NextEntry()) {
            // Stories are matched by address, and the first section in placed order that holds the
            // story gives the name.
            for (const ArticleFlowEntry* flow : article->Flows().Flows()) {
                if (flow == current_) {
                    name = section.GetName();
                    return true;
                }
            }
        }
    }
    return false;
}

Text* ArticleTextIterator::GetCurrentText() const {
    const ArticleFlowEntry* story = GetCurrent();
    return story != nullptr ? story->GetText() : nullptr;
}
