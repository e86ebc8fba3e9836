// The allocator as it comes: with glibc, blocks of 128 KiB and more are
// mapped afresh and given back when freed, so that every load of a large
// array takes new pages from the kernel (and, for our block, huge pages).
#include "heap.h"

const char* bench::PrepareHeap() { return "default"; }
