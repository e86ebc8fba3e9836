// Selecting half the tags by mask, against copying the same tags into a
// standard vector; and the longest-model-name query, against the same loop
// over three-string records of the tags' stride.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "OvTag.h"
#include "OvTagArray.h"
#include "fixture.h"

namespace {

// Each pass builds and destroys the selected array inside the timed loop, so allocating, copying
// and releasing are all part of the figure.
void SelectArray(benchmark::State& state) {
  OvTagArray& tags = bench::Tags();
  OvMathLA::vector<int>& mask = bench::HalfMask();
  for (auto _ : state) {
    OvTagArray selected(tags, mask);
    benchmark::DoNotOptimize(selected);
  }
}

void SelectVector(benchmark::State& state) {
  OvTagArray& tags = bench::Tags();
  OvMathLA::vector<int>& mask = bench::HalfMask();
  const int n = tags.GetTagCount();
  // One pointer to the first tag lets the loop below index plain memory instead of calling the
  // array's operator[] for each tag.
  const OvTag* from = &tags[0];
  for (auto _ : state) {
    const int* selects = mask.data();
    std::vector<OvTag> selected;
    // Counting first costs a second pass over the mask but gives the exact size, so push_back
    // never reallocates: a mask of 1, 0, 0, 1 reserves 2.
    selected.reserve(static_cast<std::size_t>(
        std::count_if(selects, selects + n, [](int s) { return s != 0; })));
    for (int j = 0; j < n; ++j)
      if (selects[j]) selected.push_back(from[j]);
    benchmark::DoNotOptimize(selected.data());
  }
}

void LongestArray(benchmark::State& state) {
  OvTagArray& tags = bench::Tags();
  for (auto _ : state) benchmark::DoNotOptimize(tags.GetMaxModelTagLength());
}

void LongestVector(benchmark::State& state) {
  const std::vector<bench::Record>& records = bench::Records();
  // With equal strides both loops step through memory at the same distance, so neither gains from
  // a denser layout.
  static_assert(sizeof(bench::Record) == sizeof(OvTag),
                "records and tags must have the same stride");
  for (auto _ : state) {
    // Only the stored sizes are compared, no characters are read; with no records the result stays
    // 0.
    std::size_t best = 0;
    for (const bench::Record& r : records)
      best = std::max(best, r.model.size());
    benchmark::DoNotOptimize(best);
  }
}

BENCHMARK(SelectArray)->Name("BM_Select/ruvo")->Unit(benchmark::kMillisecond);
BENCHMARK(SelectVector)
    ->Name("BM_Select/std_vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LongestArray)->Name("BM_Longest/ruvo")->Unit(benchmark::kMicrosecond);
BENCHMARK(LongestVector)
    ->Name("BM_Longest/std_vector")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
