// A book file's embedded objects from outside: the compound file read, the list of objects and
// their storages read whole, each object's cached picture taken apart and drawn. A list that is
// refused must leave no object behind; nothing may read outside the file.

#include "CompoundFile/CompoundFile.h"
#include "Graphic/EmbeddedObjectList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterEmbeddedObjectKind();
    std::shared_ptr<CfStorage> root;
    if (CompoundFile::OpenBytes(std::span<const uint8_t>(data, size), root) != CfResult::Ok) {
        return 0;
    }
    const size_t before = EmbeddedObject::LiveObjects().size();
    {
        EmbeddedObjectList list;
        EmbeddedObjectRenumbering renumbering;
        int32_t oldForm = 0;
        if (!list.Load(*root, renumbering, oldForm).IsOk() && list.Count() != 0) {
            std::abort(); // a refused list kept objects
        }
        for (size_t i = 0; i < list.Count(); ++i) {
            (void)list.At(i).RenderToFile("/dev/null", 24, 16, 96.0F, 96.0F);
        }
    }
    if (EmbeddedObject::LiveObjects().size() != before) {
        std::abort(); // an object outlived every reference to it
    }
    return 0;
}
