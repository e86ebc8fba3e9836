// A warm heap, as in a program that loads again after freeing: large blocks
// come from the heap rather than from fresh mappings, and freed memory is
// kept for the next round rather than given back to the kernel. Every load
// then reuses pages already faulted in, ours and the peers' alike. Elsewhere
// than glibc the allocator already works that way (Windows' heap, where no
// huge pages are asked for either), and nothing is changed.
#include "heap.h"

#include <cstdlib>  // brings __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

const char* bench::PrepareHeap() {
#if defined(__GLIBC__)
  // Both set explicitly also stop glibc from moving the mmap threshold.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return "warm (glibc: M_MMAP_THRESHOLD and M_TRIM_THRESHOLD 1 GiB)";
#else
  return "as the system's allocator has it";
#endif
}
