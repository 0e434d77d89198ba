#pragma once

#include "FileStorage/FileName.h"
#include "PersistentStorage/PersistentRef.h"

#include <optional>

class BundleLink;
class PageBundle;

// The handle through which a bundle link holds its section. A section the handle holds (inline)
// is stored in a child storage of the storage being written, named "PageBundle" and the
// section's id, and the handle stores its identity: the hold flag, the file name (ending in that
// child's name) and the id. Written to a stream of no storage, the section's record follows the
// identity in the stream instead. A section already registered under the stored identity is
// taken as it is; any other is made and loaded: a held one from the child storage of that name
// beside the stream being read, whatever file the stored name gave (the book may have been
// moved, renamed or made on another machine since); a counted one from where its name points,
// found below the search roots only. A registered section
// whose masters lead back to the handle's own link is refused (BookError WrongBundleLink): a
// section may not be its own master, directly or through others.
//
// A section made by reading through a handle that does not hold it belongs to no collection and
// no holder: its references own it, so the last of them to let go deletes it. Otherwise a
// damaged book that names its masters this way would leave them, and the sections they count
// (a master naming the section back), alive for ever.
//
// A counted section whose file is not below any search root (older books keep shared masters
// in a book file of their own, which may not have come with the book) leaves the handle empty
// but still naming it: the read succeeds, the stored identity is kept and written again as it
// was, so the book loses nothing and finds the section once the file is back. Taking another
// section, or none, forgets it.
class BundleRef final : public InlineRef<PageBundle> {
public:
    // The identity of a counted section whose file was missing when it was read.
    struct Missing {
        FileName name;
        int32_t id = 0;
    };

    BundleRef();
    explicit BundleRef(PageBundle* target);
    ~BundleRef() override;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    void Assign(const PersistentRef<PageBundle>& other) override;
    void AssignPointer(PageBundle* target) override;

    const std::optional<Missing>& GetMissing() const { return missing_; }
    // Names the missing section as `other` does (a copy of a link keeps naming it).
    void TakeMissing(const BundleRef& other) { missing_ = other.missing_; }
    // The link that holds the handle.
    void SetLink(const BundleLink* link) { link_ = link; }

protected:
    PageBundle* FindTarget(const FileName& name, int32_t id, bool isInline) override;
    std::unique_ptr<PageBundle> CreateTarget(coll::BinaryInStream& in,
                                             UT_TypedError& status) override;
    UT_TypedError ReadTargetData(const FileName& name, coll::BinaryInStream& in,
                                 PageBundle& target) override;

private:
    const BundleLink* link_ = nullptr;
    bool refused_ = false;
    // Whether the identity being read is that of a section the handle holds.
    bool readingHeld_ = false;
    // The section the read in progress made, if any.
    const PageBundle* created_ = nullptr;
    // The read in progress found the file of the counted section missing.
    bool fileMissing_ = false;
    std::optional<Missing> read_;
    std::optional<Missing> missing_;
};
