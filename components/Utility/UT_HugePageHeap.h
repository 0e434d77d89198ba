#pragma once

#include <cstddef>

// The main thread's heap on huge pages. Opening a long book writes tens of megabytes of fresh
// heap, and each first write to a 4 KB page is a fault (on a virtual machine, a trip to the
// host); on a huge page one fault serves 2 MB. Where the system gives transparent huge pages only
// to memory advised for them, the C library's allocator advises none unless a tunable asks it to
// when the process starts (starting the program again with it costs more than it gains: the
// program's libraries are loaded twice). So the allocator is asked to keep room past the top of
// its heap (M_TOP_PAD, also what a trim leaves), the heap is grown by that room once, and the
// room is advised for huge pages: the blocks the main thread's allocations cut from it later
// fault in 2 MB at a time. The room is address space only until written. A huge page serves
// only a 2 MB range none of whose small pages was touched, so the top's bytes before the room's
// first such range are taken for good (never written: no memory, at most 4 MB of addresses).
// The heap below the room is advised as well, for its 2 MB ranges given back whole and written
// again. Blocks from 32 MB on still get mappings of their own.
//
// Call first thing in main; again after anything that gives the heap's top back to the system
// (malloc_trim), which takes the room with it. Nothing is done when the system keeps huge pages
// off, under AddressSanitizer (which has its own allocator), or when QM_HUGE_PAGE_HEAP=0 is in
// the environment. Gives the bytes of room advised (0 when none).
size_t UT_UseHugePageHeap();
