#pragma once

// FileStorage: file names with search roots, the node tree over compound files and the binary
// storage streams through which every book is written and read.
//
// - FileName: plain or container-form names, relative to the search roots; FileNameRecord.h
//   stores them in streams.
// - Storage / StructuredStorage: storage nodes; every operation returns a status and keeps it
//   on the node until it is taken. StorageIterator / StreamIterator walk the children.
// - BinaryStorageStream: a stream element that reads and writes values in their binary forms.
// - OpenStorageByPath / OpenStreamByPath: elements named by a whole file name.
// - FileCache: the image cache, counted local copies of files kept below one folder.

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/FileCache.h"
#include "FileStorage/FileName.h"
#include "FileStorage/FileNameRecord.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/StorageIterator.h"
#include "FileStorage/StorageMode.h"
#include "FileStorage/StoragePaths.h"
#include "FileStorage/StructuredStorage.h"
