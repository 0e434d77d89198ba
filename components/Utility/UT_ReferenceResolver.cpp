/*
 * Matches requests for copied objects with the copies, whichever comes first. Register and Resolve
 * meet in one entry per id, made by whichever of them sees the id first: Resolve leaves its
 * request there while the object is null, and Register sets the object and answers the requests
 * from there. Answers are callbacks made in the middle of these calls, and a callback may call the
 * resolver again.
 */
#include "Utility/UT_ReferenceResolver.h"

void UT_Resolvable::RegisterWithResolver(UT_Resolvable* object, UT_ResolverId id,
                                         UT_ReferenceResolver& resolver) {
    resolver.Register(id, object);
}

UT_Resolvable* UT_Resolvable::RequestResolution(UT_ResolverRequester* requester,
                                                const UT_ResolverReference* reference,
                                                UT_ReferenceResolver& resolver) {
    return resolver.Resolve(reference, requester);
}

UT_ReferenceResolver::~UT_ReferenceResolver() = default;

UT_ReferenceResolver::Entry* UT_ReferenceResolver::FindEntry(UT_ResolverId id) const {
    for (const std::unique_ptr<Entry>& entry : buckets_[id % kBuckets]) {
        if (entry->id == id) {
            return entry.get();
        }
    }
    return nullptr;
}

UT_ReferenceResolver::Entry& UT_ReferenceResolver::AddEntry(UT_ResolverId id) {
    auto entry = std::make_unique<Entry>();
    entry->id = id;
    // Taken before the pointer moves into the bucket; the entry itself stays where it is.
    Entry& added = *entry;
    buckets_[id % kBuckets].push_back(std::move(entry));
    ++idCount_;
    return added;
}

void UT_ReferenceResolver::Register(UT_ResolverId id, UT_Resolvable* object) {
    Entry* entry = FindEntry(id);
    if (entry == nullptr) {
        AddEntry(id).object = object;
        return;
    }
    entry->object = object;
    // An answer may record further requests for this id; they are answered too, in order.
    for (size_t i = 0; i < entry->requests.size(); ++i) {
        // Copied out, since the callback may add a request to this same vector and so move its
        // elements.
        const Request request = entry->requests[i];
        request.requester->OnReferenceResolved(request.reference, object);
    }
}

UT_Resolvable* UT_ReferenceResolver::Resolve(const UT_ResolverReference* reference,
                                             UT_ResolverRequester* requester) {
    UT_Resolvable* answer = nullptr;
    const UT_ResolverId id = reference->GetReferenceId();
    if (id != 0) {
        Entry* entry = FindEntry(id);
        if (entry == nullptr) {
            entry = &AddEntry(id);
        }
        answer = entry->object;
        if (answer == nullptr) {
            // Kept as plain pointers even after the answer, so both must stay alive as long as the
            // id may still be registered.
            entry->requests.push_back({requester, reference});
        }
    }
    requester->OnReferenceResolved(reference, answer);
    return answer;
}

UT_Resolvable* UT_ReferenceResolver::Find(UT_ResolverId id) const {
    const Entry* entry = FindEntry(id);
    return entry != nullptr ? entry->object : nullptr;
}
