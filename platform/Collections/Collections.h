#pragma once

// Collections: the small container and stream layer that the components stand on.
//
// Binary streams (namespace coll):
// - BinaryStreamState holds the one state word shared by the input and output halves of a
//   stream and the byte source/sink (any std::streambuf, not owned). Bits: EofBit (the source ran
//   out), FailBit (a value could not be read or written whole), BadBit (the byte source failed,
//   or there is none). Good() means no bit set; Fail() is true for FailBit or BadBit. Clear(state)
//   sets the word to exactly `state`.
// - BinaryInStream reads, BinaryOutStream writes, BinaryStream does both over one state (the
//   halves share a virtual base, so a class deriving from BinaryStream sees one state word).
// - Every arithmetic kind goes as its plain binary form, little-endian, no tag, no filler:
//   char/bool/int8 1 byte, 16-bit 2, 32-bit and float 4, 64-bit and double 8 (the width is the
//   C++ type's: `long` is 8 bytes here, so stored forms name int32_t/uint32_t explicitly).
//   Get(T*, n)/Put(const T*, n) move n values with no count stored.
// - Strings: a 32-bit unsigned byte count, then the bytes, no terminator. GetString(out, limit)
//   keeps at most `limit` bytes; a longer string is still read whole (the rest is skipped) so
//   the stream stays in step. A count beyond the bytes left fails the stream; nothing is
//   allocated ahead of the bytes that are really there.
// - A read that cannot complete sets EofBit|FailBit and leaves the value zero; reading on a
//   stream that is not good does nothing but set FailBit. A write the sink refuses sets BadBit.
//   Flush() syncs the sink and sets BadBit when that fails.
// - MemoryStreamBuf is a growable in-memory source/sink (reads start at the front and follow
//   the writes); MemoryBinaryStream is a BinaryStream over its own MemoryStreamBuf. A write
//   limit makes the sink refuse bytes past it, and a sync can be made to fail, for tests of
//   failing output.
//
// Tables: BucketTable keeps a fixed number of buckets and an order that stored forms rely on;
// FlatTable is a hash table in one array for many small entries that come and go (one per
// model object), with no allocation per entry.

#include "Collections/BinaryStream.h"
#include "Collections/BucketTable.h"
#include "Collections/FlatTable.h"
#include "Collections/MemoryStreamBuf.h"
