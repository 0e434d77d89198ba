#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

class PageItemInterface;
class SetRef;
class StyleTable;

// What page items and stories ask of the book that holds them.

// The style table of the book that shows the item: through its page frame, the frame's set
// reference and that reference's section (the book makes its table when it has none). Null when
// any of these is missing. An item looks a style up in its own table first, then in this one.
StyleTable* BookStyleTableOf(const PageItemInterface& item);

// The section that holds the reference duplicates it (PageBundle::DuplicateSetRef); BookError
// SectionState when no section holds it.
[[nodiscard]] UT_TypedError DuplicateSetRefInSection(const SetRef& ref);

// A text (image) frame passes an operation on to the target of the holder it is attached to
// (FrameHolder.h), which answers; the status code kNotForwarded when the item is no frame, or
// has no holder, or the holder no target.
inline constexpr uint32_t kNotForwarded = 1;
[[nodiscard]] UT_TypedError FrameItemForwardText(int32_t argument, PageItemInterface* item);
[[nodiscard]] UT_TypedError FrameItemForwardImage(int32_t argument, PageItemInterface* item);
