#pragma once

#include "Book/Items/PageItemOwner.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>

class PageItemInterface;
class SetRef;

// What page items and stories ask of the book that holds them. BookStyleTableOf stands with the
// items (PageItemOwner.h), which look their styles up through it.

// The section that holds the reference duplicates it (PageBundle::DuplicateSetRef); BookError
// SectionState when no section holds it.
[[nodiscard]] UT_TypedError DuplicateSetRefInSection(const SetRef& ref);

// A text (image) frame passes an operation on to the target of the holder it is attached to
// (FrameHolder.h), which answers; the status code kNotForwarded when the item is no frame, or
// has no holder, or the holder no target.
inline constexpr uint32_t kNotForwarded = 1;
[[nodiscard]] UT_TypedError FrameItemForwardText(int32_t argument, PageItemInterface* item);
[[nodiscard]] UT_TypedError FrameItemForwardImage(int32_t argument, PageItemInterface* item);
