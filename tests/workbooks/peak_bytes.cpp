/*
 * Counts the bytes held through the operators below. The forms of new here go through allocate,
 * which adds the size to a shared atomic count, raises the peak and stores the size in front of
 * the block. The forms of delete go through release, which reads that size back, so the sized ones
 * can ignore their argument.
 */
#include "peak_bytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

// Each block starts with its size, kept before the bytes handed out.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Counts before it asks malloc, so threads allocating at once cannot pass the ceiling together.
// Either failure takes the count back.
void* allocate(std::size_t size) noexcept {
  const std::size_t now = live.fetch_add(size) + size;
  if (now > ruvo_test::kCeilingBytes) {
    live.fetch_sub(size);
    return nullptr;
  }
  std::size_t seen = peak.load();
  // A failed exchange loads the current peak into seen, so a higher one set by another thread ends
  // the loop.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  void* block = std::malloc(size + kHeader);
  if (!block) {
    live.fetch_sub(size);
    return nullptr;
  }
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + kHeader;
}

void release(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  live.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}

void* allocateOrThrow(std::size_t size) {
  void* p = allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace ruvo_test {

std::size_t LiveBytes() { return live; }
std::size_t PeakBytes() { return peak; }
void ResetPeak() { peak = live.load(); }

}  // namespace ruvo_test

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
