#pragma once

// PersistentStorage: the versioned persistent object model through which books are stored.
//
// - Persistent / PersistentObject (Persistent.h): the version header, Read/Write of a class's
//   fields, and saving or loading an object as one stream of a storage.
// - PersistentCollection / PersistentComposite (PersistentCollection.h): objects stored as a
//   storage of their own ("Data" for a composite's fields), written afresh or back into the
//   storage they came from.
// - PersistentList, PersistentStreamList, PersistentIdTable (PersistentList.h): lists in a
//   stream, and tables of registered members stored by id ("<type>Ids", "<type><id>").
// - PersistentRef, VirtualRef, InlineRef, VirtualInlineRef (PersistentRef.h): counted handles
//   to shared registered objects, stored as their identity (SharedCount.h is the counted part).
// - UT_PersistentStringList: a string list stored as a persistent list.
// - PersistentStorageError: the library's error numbers.

#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentCollection.h"
#include "PersistentStorage/PersistentList.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "PersistentStorage/SharedCount.h"
#include "PersistentStorage/UT_PersistentStringList.h"
