#pragma once

// What the book-model fuzz targets share: the kinds a stored book can name, registered once, and
// the bytes of an object that must write (a failed write of something that read is a fault).

#include "Book/Items/ItemFactory.h"
#include "Collections/MemoryStreamBuf.h"
#include "PersistentStorage/Persistent.h"
#include "Shape/Shape.h"
#include "Style/StyleRegistration.h"

#include <cstdlib>
#include <string>

inline void RegisterBookKindsOnce() {
    static const bool ready = [] {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterPageItemKinds();
        return true;
    }();
    (void)ready;
}

inline std::string StoredOrAbort(Persistent& object) {
    coll::MemoryBinaryStream out;
    if (!object.WriteVersioned(out).IsOk()) {
        std::abort();
    }
    return out.Data();
}
