// <windows.h> before the library's header on purpose: the library declares
// the two kernel32 functions itself, and both declarations must agree in
// this order as in the other (header_hygiene_test.cpp).
#include "system_thread_id.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "OvMathLA/vector.h"

namespace ruvo_test {

std::uint32_t SystemThreadId() {
#if defined(_WIN32)
  return static_cast<std::uint32_t>(::GetCurrentThreadId());
#else
  return static_cast<std::uint32_t>(::syscall(SYS_gettid));
#endif
}

}  // namespace ruvo_test
