#pragma once

#include "Book/Items/PageItemRefTraits.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_FactoryTable.h"

#include <cstdint>

class PageItem;

// The creators of the page-item kinds by kind number, through which stored books re-create
// each item as its own class before the item reads its record:
//   0 plain PageItem (no creator: a stored item of kind 0 cannot be re-created by kind)
//   1 text frame, 2 basic frame, 3 image frame, 4 shape, 5 group.
// Any other number, negative or beyond the table, makes nothing.
using ItemFactory = UT_FactoryTable<PageItem>;

// A reference that may hold its item inline, as item lists do: it stores the item's kind with
// the item's record and makes the item through the factory when it reads it. An unknown kind
// gives no item and the UnknownKind failure of the persistent storage.
using PageItemInlineRef = VirtualInlineRef<PageItem>;

// Enters the creators of the item kinds built with the items (0 to 4) into the item factory; a
// repeated call changes nothing. The group (kind 5) is built with the frames, which enter it
// with the rest through RegisterAllPageItemKinds (Book/Frames/GroupItem.h); every program that
// reads or makes books calls RegisterBookKinds (Book/BookWorkspace/BookKinds.h).
void RegisterBasicPageItemKinds();
