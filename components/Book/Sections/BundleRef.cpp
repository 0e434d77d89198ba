#include "Book/Sections/BundleRef.h"

#include "Book/BookError.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/FileNameRecord.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/Storage.h"
#include "Utility/UT_TextHelpers.h"

namespace {

// Whether the compound file the name points into is found below no search root.
bool ContainerIsMissing(const FileName& name) {
    if (name.ContainerPath().empty()) {
        return false;
    }
    FileName file(name);
    file.SetParts(name.ContainerPath(), "", "", name.IsRelative());
    FileName found;
    return ResolveUnderSearchRoots(file, found) == FileStorageError(FileStorageError::NotFound);
}

} // namespace

BundleRef::BundleRef() = default;

BundleRef::BundleRef(PageBundle* target) {
    AssignPointer(target);
}

BundleRef::~BundleRef() = default;

UT_TypedError BundleRef::Read(coll::BinaryInStream& in) {
    created_ = nullptr;
    fileMissing_ = false;
    read_.reset();
    missing_.reset();
    UT_TypedError status = InlineRef<PageBundle>::Read(in);
    if (Get() != nullptr && Get() == created_ && !HoldsInline()) {
        Get()->SetOwned(true);
    }
    // Nothing follows a counted section's identity in the stream, so the read stays in step.
    if (!status.IsOk() && fileMissing_ && Get() == nullptr && read_) {
        missing_ = std::move(read_);
        status = UT_TypedError::Ok();
    }
    created_ = nullptr;
    read_.reset();
    return status;
}

void BundleRef::Assign(const PersistentRef<PageBundle>& other) {
    missing_.reset();
    InlineRef<PageBundle>::Assign(other);
}

void BundleRef::AssignPointer(PageBundle* target) {
    missing_.reset();
    InlineRef<PageBundle>::AssignPointer(target);
}

UT_TypedError BundleRef::Write(coll::BinaryOutStream& out, bool inPlace) {
    if (Get() == nullptr && missing_) {
        out.Put(int32_t{0});
        WriteFileName(out, missing_->name);
        out.Put(missing_->id);
        return UT_TypedError::Ok();
    }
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

// A section is found by identity: one already registered is taken, except by the handle whose
// stream holds its record, which always reads it anew.
// A registered section is never taken to hold: it belongs to whatever holds or reads it (letting
// go of it later would delete it under its reader), and two links sharing it could name it in
// the stream before its holder stored its data.
PageBundle* BundleRef::FindTarget(const FileName& name, int32_t id, bool isInline) {
    refused_ = false;
    readingHeld_ = isInline;
    read_ = Missing{name, id};
    if (isInline && persist_detail::LastStoredComponent(name) == kInlineComponent) {
        return nullptr;
    }
    PageBundle* found = PersistentRef<PageBundle>::FindTarget(name, id, false);
    const bool leadsBack = found != nullptr && link_ != nullptr && found->LeadsTo(*link_);
    if (leadsBack || (found != nullptr && isInline)) {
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
    std::unique_ptr<PageBundle> made = InlineRef<PageBundle>::CreateTarget(in, status);
    created_ = made.get();
    return made;
}

// A held section was written into a child storage of the storage that held the stream, so it is
// read from there; the stored name keeps the section's identity among the references read with
// it.
UT_TypedError BundleRef::ReadTargetData(const FileName& name, coll::BinaryInStream& in,
                                        PageBundle& target) {
    const std::string_view member = persist_detail::LastStoredComponent(name);
    auto* stream = dynamic_cast<BinaryStorageStream*>(&in);
    Storage* storage = stream != nullptr ? stream->GetParent() : nullptr;
    if (!readingHeld_ || member == kInlineComponent || storage == nullptr) {
        const UT_TypedError status = InlineRef<PageBundle>::ReadTargetData(name, in, target);
        fileMissing_ = !status.IsOk() && !readingHeld_ && ContainerIsMissing(name);
        return status;
    }
    if (member.empty()) {
        return FileStorageError(FileStorageError::NotFound);
    }
    FileName beside(storage->GetFileName());
    beside.Append(member);
    return InlineRef<PageBundle>::ReadTargetData(beside, in, target);
}
