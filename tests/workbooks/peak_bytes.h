// Replaces the program's global operator new and delete (peak_bytes.cpp)
// to track the bytes allocated and not yet freed, their peak, and to fail
// every allocation past a ceiling, so that a reader that would need
// gigabytes fails at once rather than taking the machine's memory.
#ifndef RUVO_TESTS_WORKBOOKS_PEAK_BYTES_H
#define RUVO_TESTS_WORKBOOKS_PEAK_BYTES_H

#include <cstddef>

namespace ruvo_test {

// Bytes allocated through operator new and not yet freed.
std::size_t LiveBytes();
// The most LiveBytes() has been since the last ResetPeak().
std::size_t PeakBytes();
void ResetPeak();

// An allocation that would take LiveBytes() past this throws
// std::bad_alloc.
constexpr std::size_t kCeilingBytes = std::size_t{512} << 20;

}  // namespace ruvo_test

#endif  // RUVO_TESTS_WORKBOOKS_PEAK_BYTES_H
