// The operating system's id of the calling thread, asked of the system
// directly (its own headers, no cache), to check the library's reading.
#ifndef RUVO_TESTS_SYSTEM_THREAD_ID_H
#define RUVO_TESTS_SYSTEM_THREAD_ID_H

#include <cstdint>

namespace ruvo_test {
std::uint32_t SystemThreadId();
}

#endif  // RUVO_TESTS_SYSTEM_THREAD_ID_H
