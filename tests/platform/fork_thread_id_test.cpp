// A process forked from a thread that has already taken a lock must not go
// on under the parent thread's id: that id may be handed to another thread.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

#include "OvMathLA/vector.h"
#include "system_thread_id.h"

namespace {

TEST(ThreadServices, AForkedChildReadsItsOwnId) {
  const std::uint32_t parent = OvMathLA::detail::current_thread_id();
  OvMathLA::vector<int> shared(4);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only async-signal-safe work would be strictly allowed here; the child
    // is single-threaded and exits at once.
    const std::uint32_t mine = OvMathLA::detail::current_thread_id();
    OvMathLA::vector<int> copy(shared);  // takes and gives back the lock
    std::_Exit(mine != parent && mine == ruvo_test::SystemThreadId() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
