#pragma once

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/Storage.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

// Opening members for the persistent classes. A storage keeps a failed open as its status until
// the status is taken; these hand the failure to the caller instead and leave the storage
// usable, since a missing member is an answer the reader handles, not a broken storage.
namespace persist_detail {

// The mode for opening an existing member of `parent`: the parent's own mode, without the
// create that a storage made in this session carries (which would replace the member by an
// empty one).
StorageMode ExistingMemberMode(const Storage& parent);

UT_TypedError OpenMemberStorage(Storage& parent, std::string_view name,
                                std::unique_ptr<Storage>& out, StorageMode mode);
UT_TypedError OpenMemberStream(Storage& parent, std::string_view name,
                               std::unique_ptr<BinaryStorageStream>& out, StorageMode mode);
// Closes a stream that was written; output that did not reach the file shows as the parent's
// status, which is then the result.
UT_TypedError CloseWrittenStream(Storage& parent, std::unique_ptr<BinaryStorageStream>& stream,
                                 UT_TypedError status);

// The bytes of the large stream a reader is reading, where they lie in its file, and in `offset`
// where the reader stands in them: a reader that would keep a copy of most of them (a text's
// unread lines) can keep where they lie instead. Null for a stream in memory, one written since
// the open or one not of a storage.
std::shared_ptr<const CfStreamImage> StreamFileImage(coll::BinaryInStream& in, uint64_t& offset);

// Removes the members of `parent` named `prefix` and a number that are not in `kept`: what a
// table saved in place into its old storage no longer holds. A member still open (an element
// kept elsewhere, for undo) stays, as removing it would lose what that element has not read.
void RemoveMembersNotKept(Storage& parent, std::string_view prefix,
                          const std::set<std::string>& kept);

} // namespace persist_detail
