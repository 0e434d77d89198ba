/*
 * Helpers that let references find the storage element behind a stream and the last part of a
 * stored name.
 */
#include "PersistentStorage/PersistentRef.h"

#include "FileStorage/BinaryStorageStream.h"
#include "Utility/UT_Paths.h"

namespace persist_detail {

// With a separator between a and b the result is b; a trailing separator gives an empty view. Use
// the view only while `name` lives.
std::string_view LastStoredComponent(const FileName& name) {
    const std::string& path =
        name.ContainerPath().empty()
            ? name.PlainPath()
            : (name.InnerPath().empty() ? name.ContainerPath() : name.InnerPath());
    const size_t last = path.rfind(kPathSeparator);
    return last == std::string::npos ? std::string_view(path)
                                     : std::string_view(path).substr(last + 1);
}

StorageElement* ElementOf(coll::BinaryInStream& in) {
    return dynamic_cast<BinaryStorageStream*>(&in);
}

FileName FileNameOf(coll::BinaryOutStream& out) {
    if (const auto* stream = dynamic_cast<BinaryStorageStream*>(&out); stream != nullptr) {
        return stream->GetFileName();
    }
    return FileName();
}

} // namespace persist_detail
