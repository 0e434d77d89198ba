#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Resolving references while a graph of objects is copied (a page item with its frames, a
// shape, a style table). Each copy registers under the id of the object it was copied from;
// each copied reference asks for the copy of its target by the target's id. A request for an
// id already registered is answered at once; otherwise it waits and is answered when the copy
// registers. A resolver lives for one copy operation.
//
// Ids are the addresses of the source objects, so they are pointer-sized; id 0 means no target.

using UT_ResolverId = std::uintptr_t;

// The empty base of the copied classes; its address in an object is that object's id.
class UT_Resolvable;
class UT_ReferenceResolver;

// What a reference answers: the id of its target.
class UT_ResolverReference {
public:
    virtual UT_ResolverId GetReferenceId() const = 0;

protected:
    ~UT_ResolverReference() = default;
};

// What receives the answers: the reference it asked for, and the copy (null while it does not
// exist yet).
class UT_ResolverRequester {
public:
    virtual void OnReferenceResolved(const UT_ResolverReference* reference,
                                     UT_Resolvable* object) = 0;

protected:
    ~UT_ResolverRequester() = default;
};

class UT_Resolvable {
public:
    static UT_ResolverId IdOf(const UT_Resolvable* object) {
        return reinterpret_cast<UT_ResolverId>(object);
    }
    // Thin forwarders for the copied classes.
    static void RegisterWithResolver(UT_Resolvable* object, UT_ResolverId id,
                                     UT_ReferenceResolver& resolver);
    static UT_Resolvable* RequestResolution(UT_ResolverRequester* requester,
                                            const UT_ResolverReference* reference,
                                            UT_ReferenceResolver& resolver);
};

class UT_ReferenceResolver {
public:
    static constexpr size_t kBuckets = 64;

    UT_ReferenceResolver() = default;
    UT_ReferenceResolver(const UT_ReferenceResolver&) = delete;
    UT_ReferenceResolver& operator=(const UT_ReferenceResolver&) = delete;
    virtual ~UT_ReferenceResolver();

    // The object registers as the copy for the id, and every request recorded for the id so far
    // is answered with it, in the order the requests were made. Registering the id again
    // answers them all again with the new object.
    void Register(UT_ResolverId id, UT_Resolvable* object);
    // The copy of the reference's target when it is registered, else null (the request is then
    // kept and answered at registration). The requester is answered once at once in every case;
    // a reference with id 0 is answered with null and nothing is kept.
    UT_Resolvable* Resolve(const UT_ResolverReference* reference, UT_ResolverRequester* requester);

    // The copy registered for the id, or null.
    UT_Resolvable* Find(UT_ResolverId id) const;
    // The number of distinct ids held (registered or waiting).
    size_t IdCount() const { return idCount_; }

private:
    struct Request {
        UT_ResolverRequester* requester;
        const UT_ResolverReference* reference;
    };
    struct Entry {
        UT_ResolverId id;
        UT_Resolvable* object = nullptr;
        std::vector<Request> requests;
    };

    Entry* FindEntry(UT_ResolverId id) const;
    Entry& AddEntry(UT_ResolverId id);

    // Entries are kept by pointer so that answering one request may add entries safely.
    std::array<std::vector<std::unique_ptr<Entry>>, kBuckets> buckets_;
    size_t idCount_ = 0;
};
