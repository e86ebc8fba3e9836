// Runs every case; see docs/performance.md for how to read the results.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

#include "fixture.h"
#include "heap.h"

int main(int argc, char** argv) {
  const char* heap = bench::PrepareHeap();
  // libstdc++ counts shared_ptr references without atomic operations until
  // the process has had a second thread; real programs have had one, so the
  // peer must pay for its atomics as ours does.
  std::thread([] {}).join();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  bench::Prepare();
  char share[32];
  std::snprintf(share, sizeof share, "%.3f", bench::LongTextShare());
  benchmark::AddCustomContext("long_text_share", share);
  benchmark::AddCustomContext("heap", heap);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
