#pragma once

#include "PersistentStorage/PersistentRef.h"

#include <cstdint>
#include <memory>

class PageItem;

// How references to page items store and re-create their targets: the kind through GetKind, a
// new item of a stored kind through the item factory, copies through the item's own copy hook
// (none for a plain PageItem). Declared apart from PageItem so that classes PageItem holds
// (its connection) can hold page-item references themselves.
template <>
struct PersistentRefTraits<PageItem> {
    static std::unique_ptr<PageItem> Create();
    static std::unique_ptr<PageItem> Copy(const PageItem& source, UT_ReferenceResolver& resolver);
    static int32_t KindOf(const PageItem& target);
    static std::unique_ptr<PageItem> CreateKind(int32_t kind);
    static std::unique_ptr<PageItem> CopyVirtual(const PageItem& source,
                                                 UT_ReferenceResolver& resolver);
};
