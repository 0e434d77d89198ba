#pragma once

// BookInterface: the thin layer through which the user interface reaches the book model without
// making its classes or walking its containers itself: factories of model objects, iterators of
// one shape over the book's collections, typed references from one interface of an item to
// another, and what items and stories ask of the book that holds them.

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ItemSubInterfaceRef.h"
#include "BookInterface/BookFactories.h"
#include "BookInterface/BookIteratorAdapter.h"
#include "BookInterface/BookIteratorAdapterD.h"
#include "BookInterface/BookIteratorAdapters.h"
#include "BookInterface/BookSlistIterator.h"
#include "BookInterface/BookWorkspaceHelpers.h"
#include "BookInterface/BundleIterator.h"
#include "BookInterface/ItemCursorHolder.h"
#include "BookInterface/ItemInterfaceRef.h"
