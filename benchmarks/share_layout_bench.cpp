// Eight threads sharing one block, by where its lock word and count word
// lie. A share or release steps the count while it holds the lock, and the
// two words are separate heap allocations: when the heap puts them on two
// cache lines, each turn of the lock moves both lines between cores, where
// the bare protocol (BM_ShareThreads/floor) moves one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "OvMathLA/detail/thread.h"
#include "OvMathLA/vector.h"

namespace {

constexpr std::uintptr_t kLine = 64;

// The same handle as a tag array's, with its two words in view.
struct Block : OvMathLA::vector<int> {
  using OvMathLA::vector<int>::vector;
  bool wordsShareALine() const {
    return reinterpret_cast<std::uintptr_t>(m_lock) / kLine ==
           reinterpret_cast<std::uintptr_t>(m_refCount) / kLine;
  }
};

// A block with its words on one line and one with them on two, from fresh
// blocks made until both are found (or 256 are made: a heap may always
// place them alike, and that kind is then null). The others are kept alive,
// so that the heap does not hand their memory out again. Made once, by
// whichever thread comes first.
struct Layouts {
  std::vector<Block> made;
  const Block* oneLine = nullptr;
  const Block* twoLines = nullptr;
  Layouts() {
    made.reserve(256);  // never moved: the pointers below stay good
    for (int tries = 0; tries < 256 && !(oneLine && twoLines); ++tries) {
      const Block& block = made.emplace_back(64);
      (block.wordsShareALine() ? oneLine : twoLines) = &block;
    }
  }
};

const Block* BlockWithWords(bool oneLine) {
  static const Layouts* layouts = new Layouts();
  return oneLine ? layouts->oneLine : layouts->twoLines;
}

void ShareBlock(benchmark::State& state, bool oneLine) {
  const Block* root = BlockWithWords(oneLine);
  if (!root) {
    state.SkipWithError(oneLine ? "no block with its words on one line"
                                : "no block with its words on two lines");
    return;
  }
  for (auto _ : state) {
    Block copy(*root);
    benchmark::DoNotOptimize(copy);
  }
}

// The protocol with the count step a share and a release make, the count
// on a line of its own: the least that a block laid out that way costs.
struct alignas(kLine) LockLine {
  std::atomic<std::int32_t> word{0};
};
struct alignas(kLine) CountLine {
  std::int32_t count = 1;
};
LockLine gLock;
CountLine gCount;

void FloorWithCount(benchmark::State& state) {
  const auto self =
      static_cast<std::int32_t>(OvMathLA::detail::current_thread_id());
  auto round = [self](int step) {
    for (;;) {
      std::int32_t expected = 0;
      if (gLock.word.compare_exchange_strong(expected, self)) break;
      OvMathLA::detail::yield_processor();
    }
    gCount.count += step;
    benchmark::DoNotOptimize(gCount.count);
    gLock.word.exchange(0);
  };
  for (auto _ : state) {
    round(1);
    round(-1);
  }
}

void ShareOneLine(benchmark::State& state) { ShareBlock(state, true); }
void ShareTwoLines(benchmark::State& state) { ShareBlock(state, false); }

BENCHMARK(ShareOneLine)
    ->Name("BM_ShareThreads/words_one_line")
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(ShareTwoLines)
    ->Name("BM_ShareThreads/words_two_lines")
    ->Threads(8)
    ->UseRealTime();
BENCHMARK(FloorWithCount)
    ->Name("BM_ShareThreads/floor_count_apart")
    ->Threads(8)
    ->UseRealTime();

}  // namespace
