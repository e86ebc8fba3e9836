// The two thread services the shared vector's spin lock needs, and the only
// place where they differ between platforms.
#ifndef OVMATHLA_DETAIL_THREAD_H
#define OVMATHLA_DETAIL_THREAD_H

#include <cstdint>

#if defined(_WIN32)
// The two kernel32 functions, declared as <windows.h> declares them, so that
// a public header does not bring in <windows.h> and its macros (min, max,
// ERROR, interface, ...) on every user.
extern "C" {
__declspec(dllimport) unsigned long __stdcall GetCurrentThreadId(void);
__declspec(dllimport) int __stdcall SwitchToThread(void);
}
#elif defined(__linux__)
// pthread_atfork, and sched_yield (<pthread.h> makes <sched.h> visible).
#include <pthread.h>
#if defined(__GLIBC__) && \
    (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 30))
// gettid alone, declared as glibc's <unistd.h> declares it, so that every
// user of a tag array is not handed the rest of <unistd.h>.
extern "C" pid_t gettid(void) noexcept;
#define OVMATHLA_KERNEL_THREAD_ID() ::gettid()
#else
#include <sys/syscall.h>
#include <unistd.h>
#define OVMATHLA_KERNEL_THREAD_ID() ::syscall(SYS_gettid)
#endif
#else
#error "OvMathLA: no thread identifier for this platform"
#endif

namespace OvMathLA {
namespace detail {

#if defined(_WIN32)

// Never 0 and distinct for every live thread; reads the thread block, so
// needs no caching.
inline std::uint32_t current_thread_id() noexcept {
  return static_cast<std::uint32_t>(::GetCurrentThreadId());
}

inline void yield_processor() noexcept { ::SwitchToThread(); }

#else

// The kernel's thread id: never 0 and the same whichever library asks, so
// handles inlined into different shared libraries agree on who holds a lock.
// Cached per thread so that taking a lock costs no system call; initial-exec
// keeps the cached read a single load even inside a shared library.
inline std::uint32_t& cached_thread_id() noexcept {
#if defined(__GNUC__)
  __attribute__((tls_model("initial-exec")))
#endif
  static thread_local std::uint32_t id = 0;
  return id;
}

// The thread that forks goes on in the child under a new id; the cache it
// carries over would name the parent's thread, whose id another thread may
// later be given.
inline void forget_thread_id() noexcept { cached_thread_id() = 0; }

inline std::uint32_t current_thread_id() noexcept {
  std::uint32_t& id = cached_thread_id();
  if (id == 0) {
    static const bool forgotten_in_child =
        ::pthread_atfork(nullptr, nullptr, forget_thread_id) == 0;
    static_cast<void>(forgotten_in_child);
    id = static_cast<std::uint32_t>(OVMATHLA_KERNEL_THREAD_ID());
  }
  return id;
}

inline void yield_processor() noexcept { ::sched_yield(); }

#undef OVMATHLA_KERNEL_THREAD_ID

#endif

}  // namespace detail
}  // namespace OvMathLA

#endif  // OVMATHLA_DETAIL_THREAD_H
