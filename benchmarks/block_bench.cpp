// Building a block of a million default tags, against a standard vector of
// them. Both build one block and destroy one per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "OvTag.h"
#include "OvTagArray.h"
#include "fixture.h"

namespace {

void SetTagCountArray(benchmark::State& state) {
  OvTagArray tags;
  for (auto _ : state) {
    tags.SetTagCount(bench::TagCount());  // gives up last round's block
    benchmark::DoNotOptimize(tags[0]);
  }
}

void SetTagCountVector(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<OvTag> tags(bench::TagCount());
    benchmark::DoNotOptimize(tags.data());
  }
}

BENCHMARK(SetTagCountArray)
    ->Name("BM_SetTagCount/ruvo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SetTagCountVector)
    ->Name("BM_SetTagCount/std_vector")
    ->Unit(benchmark::kMillisecond);

}  // namespace
