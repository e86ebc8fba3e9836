// Many threads sharing, assigning and releasing handles on the same blocks.
// Run under ThreadSanitizer: a broken lock shows as a race, a double free or
// a wrong count at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"
#include "counted.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 100000;

// Relaxed order is enough because the tests read the tally only after onThreads has joined the
// workers, and a join orders their writes before that read. The tally is static, so a test sets it
// back to 0 before using it.
struct AtomicCounted {
  static inline std::atomic<int> destroyed{0};
  ~AtomicCounted() { destroyed.fetch_add(1, std::memory_order_relaxed); }
};

// Each thread gets its own copy of body and an index t from 0 to 7. Joining before the return
// keeps the locals that body captured by reference alive while threads use them.
template <class Body>
void onThreads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& th : threads) th.join();
}

TEST(SharingStress, ExactCountsAfterThreadsShareTwoBlocks) {
  AtomicCounted::destroyed = 0;
  using Handle = OvMathLA::vector<AtomicCounted>;
  auto* rootA = new Handle(16);
  auto* rootB = new Handle(8);
  onThreads([&](int t) {
    Handle local[4];
    for (int i = 0; i < kRounds; ++i) {
      Handle& h = local[(i + t) % 4];
      // As i goes 0, 1, 2, 3, thread 0 takes cases 0, 3, 2, 1 and thread 1 takes 1, 0, 3, 2, so
      // the operations overlap in different orders.
      switch ((i * 7 + t) % 4) {
        case 0:
          h = *rootA;
          break;
        case 1:
          h = *rootB;
          break;
        case 2:
          h = local[(i + 1) % 4];
          break;
        default: {
          Handle copy(h);
          h = Handle();
        } break;
      }
    }
  });
  // The local handles died as each body returned, so only the two roots still hold the blocks.
  EXPECT_EQ(AtomicCounted::destroyed, 0);
  EXPECT_EQ(Peek<AtomicCounted>::count(*rootA), 1);
  EXPECT_EQ(Peek<AtomicCounted>::count(*rootB), 1);
  delete rootA;
  EXPECT_EQ(AtomicCounted::destroyed, 16);
  delete rootB;
  EXPECT_EQ(AtomicCounted::destroyed, 24);
}

TEST(SharingStress, LastReleaseOnAnyThreadFreesTheBlockOnce) {
  AtomicCounted::destroyed = 0;
  using Handle = OvMathLA::vector<AtomicCounted>;
  constexpr int kBlocks = 2000;
  for (int b = 0; b < kBlocks; ++b) {
    Handle origin(3);
    std::vector<Handle> perThread(kThreads, origin);
    // Eight handles now remain on the three-element block. Each thread drops one, and whichever
    // comes last must destroy the elements.
    origin = Handle();
    onThreads([&](int t) { perThread[t] = Handle(); });
    if (b % 500 == 0) {
      EXPECT_EQ(AtomicCounted::destroyed, 3 * (b + 1));
    }
  }
  EXPECT_EQ(AtomicCounted::destroyed, 3 * kBlocks);
}

TEST(SharingStress, TagArraysSharedAcrossThreads) {
  OvTagArray root;
  root.SetTagCount(4);
  root[3].SetModelName("a model name that is long enough for the heap");
  onThreads([&](int t) {
    OvTagArray mine(root);
    for (int i = 0; i < kRounds / 4; ++i) {
      OvTagArray copy(mine);
      mine = root;
      // Swaps the share of root's block for two tags of its own, 25 times per thread. Root's four
      // tags must survive this.
      if ((i + t) % 1000 == 0) mine.SetTagCount(2);
    }
  });
  OvTagArray last(root);
  EXPECT_STREQ(last[3].GetModelName(),
               "a model name that is long enough for the heap");
}

}  // namespace
