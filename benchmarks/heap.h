// How the benchmark binary's heap is set up before any case runs: glibc's
// defaults in ruvo_benchmarks (heap_default.cpp), or a warm heap that keeps
// and reuses freed memory in ruvo_benchmarks_warm (heap_warm.cpp).
#ifndef RUVO_BENCHMARKS_HEAP_H
#define RUVO_BENCHMARKS_HEAP_H

namespace bench {

// Sets the heap up; called first thing in main. Returns what it set, for
// the report's context.
const char* PrepareHeap();

}  // namespace bench

#endif  // RUVO_BENCHMARKS_HEAP_H
