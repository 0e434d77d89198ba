/*
 * Holds an article's stories in a hash table keyed by name, although each story keeps its own name
 * and can change it at any time. Look-ups, changes and listings therefore call Rekey first, which
 * brings the keys back in line with the names. Stories copied, read from a stream or loaded from
 * member storages all join through Add. The flag owns_ decides whether a pointer leaving the table
 * carries ownership, so the same code serves owning collections and working sets.
 */
#include "Book/Articles/ArticleFlow.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"

#include <cassert>

ArticleFlow::ArticleFlow() : ArticleFlow(true) {}

ArticleFlow::ArticleFlow(const ArticleFlow& source, UT_ReferenceResolver& context)
    : ArticleFlow(true) {
    // Flows() gives the stories in table order, and the copy has as many buckets, so adding them
    // one by one keeps that order.
    for (ArticleFlowEntry* flow : source.Flows()) {
        (void)Add(std::make_unique<ArticleFlowEntry>(*flow, context));
    }
}

ArticleFlow::~ArticleFlow() {
    // A working set's pointers belong to its source, which deletes them.
    if (owns_) {
        for (const auto& [name, flow] : table_) {
            delete flow;
        }
    }
}

std::unique_ptr<ArticleFlow> ArticleFlow::WorkingSet(const ArticleFlow& source) {
    // The keys are copied as they stand, so the source's must be current first.
    source.Rekey();
    std::unique_ptr<ArticleFlow> set(new ArticleFlow(false));
    for (const auto& [name, flow] : source.table_) {
        set->table_.Insert(name, flow);
    }
    return set;
}

void ArticleFlow::Rekey() const {
    // Renamed stories are gathered first because Take and Insert would change the table under the
    // loop.
    std::vector<std::pair<std::string, ArticleFlowEntry*>> renamed;
    for (const auto& [name, flow] : table_) {
        if (name != flow->NameRef()) {
            renamed.emplace_back(name, flow);
        }
    }
    for (const auto& [old, flow] : renamed) {
        // Inserting under a held name would push the other story out of the table. A story skipped
        // here stays under its old key and is tried again at the next Rekey.
        if (!table_.Contains(flow->NameRef())) {
            (void)table_.Take(old);
            table_.Insert(flow->NameRef(), flow);
        }
    }
}

const std::string* ArticleFlow::KeyOf(const ArticleFlowEntry& flow) const {
    // Compares addresses, not names, so a story is found under an outdated key too. The result
    // points into the table, so callers copy the key before Take removes its entry.
    const auto* entry = table_.FindFirst(
        [&flow](const std::string&, ArticleFlowEntry* held) { return held == &flow; });
    return entry != nullptr ? &entry->first : nullptr;
}

std::unique_ptr<ArticleFlowEntry> ArticleFlow::Release(ArticleFlowEntry* flow) const {
    return std::unique_ptr<ArticleFlowEntry>(owns_ ? flow : nullptr);
}

ArticleFlowEntry* ArticleFlow::Find(std::string_view name) const {
    Rekey();
    ArticleFlowEntry* const* held = table_.Find(std::string(name));
    return held != nullptr ? *held : nullptr;
}

// The flow must not be null.
std::unique_ptr<ArticleFlowEntry> ArticleFlow::Add(std::unique_ptr<ArticleFlowEntry> flow) {
    Rekey();
    if (const std::string* key = KeyOf(*flow)) {
        // Already here under a name it no longer has (another story holds the new one).
        (void)table_.Take(std::string(*key));
    }
    const std::string name = flow->NameRef();
    ArticleFlowEntry* const* held = table_.Find(name);
    // The old pointer is read before Insert overwrites its slot.
    std::unique_ptr<ArticleFlowEntry> replaced = held != nullptr ? Release(*held) : nullptr;
    table_.Insert(name, flow.release());
    return replaced;
}

UT_TypedError ArticleFlow::Remove(const ArticleFlowEntry& flow,
                                  std::unique_ptr<ArticleFlowEntry>* removed) {
    Rekey();
    const std::string* key = KeyOf(flow);
    // A flow that is not held here still serves by its name: another article's "Intro" takes out
    // this collection's "Intro".
    std::optional<ArticleFlowEntry*> taken =
        table_.Take(key != nullptr ? std::string(*key) : flow.NameRef());
    if (!taken) {
        return BookError(BookError::NoSuchName);
    }
    // With no `removed`, the story is deleted on return from an owning collection, and `flow` may
    // be that very story.
    std::unique_ptr<ArticleFlowEntry> owned = Release(*taken);
    if (removed != nullptr) {
        *removed = std::move(owned);
    }
    return UT_TypedError::Ok();
}

void ArticleFlow::RemoveUnplaced() {
    // Flows() returns a separate list, so removing from the table does not disturb the loop.
    for (ArticleFlowEntry* flow : Flows()) {
        if (!flow->IsPlaced()) {
            (void)Remove(*flow);
        }
    }
}

bool ArticleFlow::IsEqualTo(const ArticleFlow& other) const {
    if (Count() != other.Count()) {
        return false;
    }
    for (ArticleFlowEntry* flow : Flows()) {
        const ArticleFlowEntry* theirs = other.Find(flow->NameRef());
        if (theirs == nullptr || !flow->IsEqualTo(*theirs)) {
            return false;
        }
    }
    return true;
}

ArticleFlowEntry* ArticleFlow::BestMatchFor(const ArticleFlowEntry& flow) {
    // The match is returned after its removal, so the set must not own it: an owning collection
    // would delete it there.
    assert(IsWorkingSet());
    ArticleFlowEntry* best = nullptr;
    int32_t bestScore = 0;
    for (ArticleFlowEntry* candidate : Flows()) {
        if (candidate->GetTakeOverContent() == 0) {
            continue;
        }
        const int32_t score = candidate->MatchScore(flow);
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    if (best != nullptr) {
        (void)Remove(*best);
    }
    return best;
}

size_t ArticleFlow::Count() const {
    return table_.Count();
}

std::vector<ArticleFlowEntry*> ArticleFlow::Flows() const {
    Rekey();
    std::vector<ArticleFlowEntry*> flows;
    flows.reserve(table_.Count());
    for (const auto& [name, flow] : table_) {
        flows.push_back(flow);
    }
    return flows;
}

UT_TypedError ArticleFlow::ReadElement(coll::BinaryInStream& in, ArticleFlowEntry*& element) {
    auto flow = std::make_unique<ArticleFlowEntry>();
    const UT_TypedError status = flow->ReadVersioned(in);
    element = status.IsOk() ? flow.get() : nullptr;
    if (status.IsOk()) {
        (void)Add(std::move(flow));
    }
    return status;
}

UT_TypedError ArticleFlow::LoadIdMember(std::unique_ptr<Storage> memberStorage, int32_t id) {
    auto flow = std::make_unique<ArticleFlowEntry>();
    const UT_TypedError status = flow->AttachAndLoad(std::move(memberStorage));
    if (!status.IsOk()) {
        return status;
    }
    // From now on the story is stored inside its article's record, never back into it.
    flow->ReleaseStorage();
    flow->SetFileNameAndId(AttachedStorage()->GetFileName(), id);
    (void)Add(std::move(flow));
    return status;
}

void ArticleFlow::Rewind() {
    // The walk runs over a snapshot: stories added later are not visited, and none may be deleted
    // before the walk is past it.
    walk_ = Flows();
    cursor_ = 0;
}

ArticleFlowEntry* ArticleFlow::Next() {
    return cursor_ < walk_.size() ? walk_[cursor_++] : nullptr;
}
