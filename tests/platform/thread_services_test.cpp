// The spin lock's owner word holds the current thread's id: it must never be
// 0 (the free word), must stay the same on one thread, must differ between
// live threads, and must be the system's own id, which every module of the
// process (the program and each DLL that inlined the lock) reads alike.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "OvMathLA/detail/thread.h"
#include "system_thread_id.h"

namespace {

using OvMathLA::detail::current_thread_id;

TEST(ThreadServices, IdIsNonZeroAndStableOnAThread) {
  const std::uint32_t first = current_thread_id();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(current_thread_id(), first);
}

TEST(ThreadServices, IdIsTheSystemThreadId) {
  EXPECT_EQ(current_thread_id(), ruvo_test::SystemThreadId());
  std::uint32_t seen = 0, system = 1;
  std::thread([&] {
    seen = current_thread_id();
    system = ruvo_test::SystemThreadId();
  }).join();
  EXPECT_EQ(seen, system);
}

TEST(ThreadServices, LiveThreadsHaveDistinctIds) {
  constexpr int kThreads = 8;
  std::vector<std::uint32_t> ids(kThreads);
  std::atomic<int> arrived{0};
  std::vector<std::thread> threads;
  // Each thread stays alive until all have read their id, so no id can be
  // handed on to a later thread.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ids[t] = current_thread_id();
      arrived.fetch_add(1);
      while (arrived.load() < kThreads) OvMathLA::detail::yield_processor();
    });
  for (std::thread& th : threads) th.join();
  std::set<std::uint32_t> distinct(ids.begin(), ids.end());
  distinct.insert(current_thread_id());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads + 1));
  EXPECT_EQ(distinct.count(0u), 0u);
}

}  // namespace
