#pragma once

// What the book-model fuzz targets share: the kinds a stored book can name, registered once, and
// the bytes of an object that must write (a failed write of something that read is a fault).

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/GuideLine.h"
#include "Collections/MemoryStreamBuf.h"
#include "Graphic/ImageHandlers.h"
#include "PersistentStorage/Persistent.h"
#include "Shape/Shape.h"
#include "Shape/ShapeOutline.h"
#include "Style/StyleRegistration.h"
#include "Typesetter/TypesettingAttributes.h"
#include "Workspace/WorkSpaceItem.h"

#include <cstdlib>
#include <string>

// Every kind a book the program makes can name: styles, shapes and outlines, page items and
// guides, the lines of laid-out stories, image handlers and the loose workspace items.
inline void RegisterBookKindsOnce() {
    static const bool ready = [] {
        RegisterBookKinds();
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
