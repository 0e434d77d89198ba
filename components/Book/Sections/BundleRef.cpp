#include "Book/Sections/BundleRef.h"

#include "Book/BookError.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/Storage.h"
#include "Utility/UT_TextHelpers.h"

BundleRef::BundleRef() = default;

BundleRef::BundleRef(PageBundle* target) {
    AssignPointer(target);
}

BundleRef::~BundleRef() = default;

UT_TypedError BundleRef::Write(coll::BinaryOutStream& out, bool inPlace) {
    auto* stream = dynamic_cast<BinaryStorageStream*>(&out);
    Storage* storage = stream != nullptr ? stream->GetParent() : nullptr;
    if (!HoldsInline() || storage == nullptr) {
        return InlineRef<PageBundle>::Write(out, inPlace);
    }
    PageBundle& bundle = *Get();
    bundle.SetFileName(storage->GetFileName());
    const std::string member = std::string(bundle.TypeName()) + LongToString(bundle.GetId());
    UT_TypedError status = bundle.SaveToStorage(*storage, member, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    bundle.AppendToFileName(member);
    out.Put(int32_t{1});
    return WriteIdentity(out, inPlace);
}

// A section stored in a child storage is shared by identity: one already registered is taken.
// One stored in the stream itself is always read anew.
PageBundle* BundleRef::FindTarget(const FileName& name, int32_t id, bool) {
    refused_ = false;
    if (persist_detail::LastStoredComponent(name) == kInlineComponent) {
        return nullptr;
    }
    PageBundle* found = PersistentRef<PageBundle>::FindTarget(name, id, false);
    if (found != nullptr && link_ != nullptr && found->LeadsTo(*link_)) {
        refused_ = true;
        return nullptr;
    }
    return found;
}

std::unique_ptr<PageBundle> BundleRef::CreateTarget(coll::BinaryInStream& in,
                                                    UT_TypedError& status) {
    if (refused_) {
        refused_ = false;
        status = BookError(BookError::WrongBundleLink);
        return nullptr;
    }
    return InlineRef<PageBundle>::CreateTarget(in, status);
}
