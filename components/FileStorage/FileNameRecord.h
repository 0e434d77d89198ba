#pragma once

#include "Collections/BinaryStream.h"
#include "FileStorage/FileName.h"

// A FileName in a binary stream, as a small versioned record: the version (32-bit, 2), the
// container, inner and plain paths (strings), the relative flag (32-bit, 0 or 1), then from
// version 2 on the auxiliary text and number. Strings are read with the 1999-byte limit of
// ReadString. Failures stay in the stream's state.

inline constexpr int32_t kFileNameRecordVersion = 2;

// Writes the name as stored below its search root; a relative name whose roots have all gone
// is stored with its last resolved absolute path. A relative path that only its leading
// separator makes longer than the reader keeps is written without it, so that it reads back
// whole.
coll::BinaryOutStream& WriteFileName(coll::BinaryOutStream& stream, const FileName& name);
// Reads a record of version 1 or 2. On a failed stream the name is left unchanged.
coll::BinaryInStream& ReadFileName(coll::BinaryInStream& stream, FileName& name);
// Reads the older form of three strings (container, inner and plain path); the name is not
// relative afterwards and keeps its auxiliary fields.
coll::BinaryInStream& ReadFileNameParts(coll::BinaryInStream& stream, FileName& name);
