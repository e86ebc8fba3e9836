// Sharing a block: one share and one release of an array, against the
// standard shared pointer and against the lock protocol's bare atomics.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "OvMathLA/detail/thread.h"
#include "OvTag.h"
#include "OvTagArray.h"

namespace {

constexpr int kRootTags = 64;

OvTagArray& RootArray() {
  static OvTagArray root = [] {
    OvTagArray made;
    made.SetTagCount(kRootTags);
    return made;
  }();
  return root;
}

std::shared_ptr<std::vector<OvTag>>& RootPointer() {
  static std::shared_ptr<std::vector<OvTag>> root =
      std::make_shared<std::vector<OvTag>>(kRootTags);
  return root;
}

void ShareArray(benchmark::State& state) {
  const OvTagArray& root = RootArray();
  for (auto _ : state) {
    OvTagArray copy(root);
    benchmark::DoNotOptimize(copy);
  }
}

void SharePointer(benchmark::State& state) {
  const std::shared_ptr<std::vector<OvTag>>& root = RootPointer();
  for (auto _ : state) {
    std::shared_ptr<std::vector<OvTag>> copy(root);
    benchmark::DoNotOptimize(copy);
  }
}

// What no implementation of the lock protocol can avoid: a share and a
// release each take the lock (compare-exchange) and give it up (exchange).
void ShareFloor(benchmark::State& state) {
  std::atomic<std::int32_t> word{0};
  const auto self =
      static_cast<std::int32_t>(OvMathLA::detail::current_thread_id());
  for (auto _ : state) {
    std::int32_t expected = 0;
    word.compare_exchange_strong(expected, self);
    benchmark::DoNotOptimize(expected);
    word.exchange(0);
    expected = 0;
    word.compare_exchange_strong(expected, self);
    benchmark::DoNotOptimize(expected);
    word.exchange(0);
  }
}

// The lock protocol alone, as eight threads run it on one word: take the
// word by compare-exchange, yielding while another thread holds it, and give
// it up by exchange; twice, for a share and a release.
std::atomic<std::int32_t> gSharedWord{0};

void ShareFloorThreads(benchmark::State& state) {
  const auto self =
      static_cast<std::int32_t>(OvMathLA::detail::current_thread_id());
  auto round = [self] {
    for (;;) {
      std::int32_t expected = 0;
      if (gSharedWord.compare_exchange_strong(expected, self)) break;
      OvMathLA::detail::yield_processor();
    }
    gSharedWord.exchange(0);
  };
  for (auto _ : state) {
    round();
    round();
  }
}

// Eight threads share and release one block at once; wall time per
// operation, since the cost is in the contention.
void ShareArrayThreads(benchmark::State& state) { ShareArray(state); }

void SharePointerThreads(benchmark::State& state) { SharePointer(state); }

BENCHMARK(ShareArray)->Name("BM_Share/ruvo");
BENCHMARK(SharePointer)->Name("BM_Share/shared_ptr");
BENCHMARK(ShareFloor)->Name("BM_Share/floor");

BENCHMARK(ShareArrayThreads)
    ->Name("BM_ShareThreads/ruvo")
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(SharePointerThreads)
    ->Name("BM_ShareThreads/shared_ptr")
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(ShareFloorThreads)
    ->Name("BM_ShareThreads/floor")
    ->Threads(8)
    ->UseRealTime();

}  // namespace
