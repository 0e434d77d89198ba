/*
 * Keeps raw article pointers whose ownership hangs on one flag: an owning list deletes its entries
 * in the destructor, a working list only borrows them. Matching runs on a working list and takes
 * entries out as they are paired, which leaves the source list intact. Both loading paths append
 * an article only once it has been read without error.
 */
#include "Book/Articles/Article.h"

#include "Book/BookError.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <algorithm>
#include <cassert>

// The copy owns its new articles even when the source is a working list, because owns_ keeps its
// default.
Article::Article(const Article& source, UT_ReferenceResolver& context) {
    for (const ArticleEntry* article : source.entries_) {
        Add(std::make_unique<ArticleEntry>(*article, context));
    }
}

Article::~Article() {
    if (owns_) {
        for (ArticleEntry* article : entries_) {
            delete article;
        }
    }
}

std::unique_ptr<Article> Article::WorkingList(const Article& source) {
    auto list = std::make_unique<Article>();
    list->owns_ = false;
    // Only the pointers are copied, so the source's articles must outlive the working list, and
    // later additions to the source do not show up in it.
    list->entries_ = source.entries_;
    return list;
}

void Article::Add(std::unique_ptr<ArticleEntry> article) {
    entries_.push_back(article.release());
}

UT_TypedError Article::Remove(const ArticleEntry& article, std::unique_ptr<ArticleEntry>* removed) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ArticleEntry* entry) {
        return entry->Flows().IsEqualTo(article.Flows());
    });
    if (it == entries_.end()) {
        return BookError(BookError::NoSuchArticle);
    }
    // In an owning list the article is held here before the erase, and is deleted on return if
    // `removed` is null. In a working list this stays null, which keeps the borrowed article
    // alive.
    std::unique_ptr<ArticleEntry> taken(owns_ ? *it : nullptr);
    entries_.erase(it);
    if (removed != nullptr) {
        *removed = std::move(taken);
    }
    return UT_TypedError::Ok();
}

UT_TypedError Article::Take(const ArticleEntry& article, std::unique_ptr<ArticleEntry>& taken) {
    const auto it = std::find(entries_.begin(), entries_.end(), &article);
    if (it == entries_.end()) {
        return BookError(BookError::NoSuchArticle);
    }
    taken.reset(owns_ ? *it : nullptr);
    entries_.erase(it);
    return UT_TypedError::Ok();
}

ArticleEntry* Article::BestMatchFor(const ArticleEntry& article) {
    assert(IsWorkingList());
    ArticleEntry* best = nullptr;
    int32_t bestScore = 0;
    for (ArticleEntry* entry : entries_) {
        const int32_t score = entry->MatchScore(article);
        // The strict comparison keeps the earlier entry on a tie and leaves `best` null when no
        // score exceeds 0: scores 100, 1100, 1100 pick the second entry.
        if (score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }
    if (best != nullptr) {
        (void)Remove(*best);
    }
    return best;
}

void Article::AddAllTo(Article& other) const {
    assert(other.IsWorkingList());
    other.entries_.insert(other.entries_.end(), entries_.begin(), entries_.end());
}

UT_TypedError Article::ReadElement(coll::BinaryInStream& in, ArticleEntry*& element) {
    auto article = std::make_unique<ArticleEntry>();
    UT_TypedError status = article->ReadVersioned(in);
    if (status.IsOk() && !article->StoriesInRecord()) {
        status = PersistentStorageError(PersistentStorageError::NoElement);
    }
    // Taken before the move below empties the unique_ptr; the pointer stays valid because the list
    // then holds the article.
    element = status.IsOk() ? article.get() : nullptr;
    if (status.IsOk()) {
        Add(std::move(article));
    }
    return status;
}

UT_TypedError Article::LoadIdMember(std::unique_ptr<Storage> memberStorage, int32_t id) {
    auto article = std::make_unique<ArticleEntry>();
    const UT_TypedError status = article->AttachAndLoad(std::move(memberStorage));
    if (!status.IsOk()) {
        return status;
    }
    // From now on the article is stored inside its section's record, never back into it; it
    // keeps the id it was stored under, in the list's storage.
    article->ReleaseStorage();
    article->SetFileNameAndId(AttachedStorage()->GetFileName(), id);
    Add(std::move(article));
    return status;
}
