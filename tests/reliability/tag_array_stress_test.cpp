// Threads sharing, assigning and releasing tag arrays whose blocks they also
// hand to each other, with every allocation of the program counted
// (counting_new.cpp). A block is one operator new[] and one delete[], and
// each tag here owns a text on the heap, so exact counts show every block
// and every tag destroyed exactly once. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OvTagArray.h"
#include "counting_new.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 100000;

const std::string kLong = " a text long enough to live on the heap";

OvTagArray sample(int count, const char* prefix) {
  OvTagArray tags;
  tags.SetTagCount(count);
  for (int i = 0; i < count; ++i)
    tags[i].SetModelName((prefix + std::to_string(i) + kLong).c_str());
  return tags;
}

TEST(TagArraySharingStress, EveryBlockAndTagIsFreedExactlyOnce) {
  const long liveBefore = ruvo_test::LiveAllocations();
  const long blocksBefore = ruvo_test::ArrayAllocations();
  const long freedBefore = ruvo_test::ArrayReleases();
  std::atomic<long> made{0};
  {
    OvTagArray rootA = sample(16, "a");
    OvTagArray rootB = sample(8, "b");
    const long liveWithRoots = ruvo_test::LiveAllocations();

    // Blocks change hands here, so that one thread releases what another
    // made.
    std::mutex slotLock;
    OvTagArray slot;

    auto body = [&](int t) {
      OvTagArray local[4];
      for (int i = 0; i < kRounds; ++i) {
        OvTagArray& h = local[(i + t) % 4];
        switch ((i * 7 + t) % 5) {
          case 0:
            h = rootA;
            break;
          case 1:
            h = rootB;
            break;
          case 2:
            h = local[(i + 1) % 4];
            break;
          case 3: {
            std::lock_guard<std::mutex> hold(slotLock);
            OvTagArray taken(slot);
            slot = h;
            h = taken;
          } break;
          default: {
            OvTagArray copy(h);
            h = OvTagArray();
          } break;
        }
        if ((i + t) % 997 == 0) {
          h.SetTagCount(2);
          h[1].SetModelName(("made" + kLong).c_str());
          made.fetch_add(1, std::memory_order_relaxed);
        }
      }
    };
    {
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
      for (std::thread& th : threads) th.join();
    }
    slot = OvTagArray();

    EXPECT_EQ(ruvo_test::ArrayAllocations() - blocksBefore, 2 + made);
    EXPECT_EQ(ruvo_test::ArrayReleases() - freedBefore, made)
        << "a block made while sharing was not freed exactly once";
    EXPECT_EQ(ruvo_test::LiveAllocations(), liveWithRoots)
        << "more or fewer allocations alive than the roots hold";
    EXPECT_STREQ(rootA[15].GetModelName(), ("a15" + kLong).c_str());
    EXPECT_STREQ(rootB[7].GetModelName(), ("b7" + kLong).c_str());
  }
  EXPECT_EQ(ruvo_test::ArrayReleases() - freedBefore, 2 + made);
  EXPECT_EQ(ruvo_test::LiveAllocations(), liveBefore);
}

}  // namespace
