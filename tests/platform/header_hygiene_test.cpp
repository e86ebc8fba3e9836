// The public headers must leave a user's names alone: <windows.h> defines
// min, max, ERROR, interface, near and far as macros, and a header that
// brought it in would break ordinary code like this. Compiling this file is
// the test; <windows.h> after the library's headers checks that the
// library's declarations of the two kernel32 functions agree with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "OvRTArchive.h"
#include "OvTagArray.h"

namespace {

enum class Outcome { OK, ERROR };

int Widest(int a, int b) {
  const int interface = std::max(a, b);
  const int near = std::min(a, b);
  const int far = std::numeric_limits<int>::max();
  return interface - near + (far - far);
}

TEST(HeaderHygiene, WindowsMacrosStayOut) {
  EXPECT_EQ(Widest(3, 7), 4);
  EXPECT_NE(Outcome::OK, Outcome::ERROR);
}

}  // namespace

#if defined(_WIN32)
#include <windows.h>
#endif
