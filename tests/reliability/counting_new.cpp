/*
 * Routes the global operator new and delete forms defined here through one malloc/free pair, so
 * that blocks can be counted and chosen requests refused. Allocation asks shouldFail first, and
 * only a block really obtained is counted. FailAllocation arms the countdown and StopFailing
 * disarms it; this state is shared by all threads.
 */
#include "counting_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> live{0};
std::atomic<long> arrayNews{0};
std::atomic<long> arrayDeletes{0};

// Counts down to the failing allocation while `armed`.
std::atomic<bool> armed{false};
std::atomic<bool> persistentFailure{false};
std::atomic<bool> fired{false};
std::atomic<long> countdown{0};

bool shouldFail() {
  if (!armed.load(std::memory_order_relaxed)) return false;
  // fetch_sub returns the old value: with k = 3 the calls compute 2, 1, 0 and the third fails. In
  // persistent mode the count goes on below zero, so later calls fail too.
  if (countdown.fetch_sub(1) - 1 > 0) return false;
  fired = true;
  if (!persistentFailure) armed = false;
  return true;
}

void* allocate(std::size_t size, bool array) {
  if (shouldFail()) return nullptr;
  // malloc(0) may return null, which would pass for a failed allocation.
  void* p = std::malloc(size ? size : 1);
  if (p) {
    live.fetch_add(1, std::memory_order_relaxed);
    if (array) arrayNews.fetch_add(1, std::memory_order_relaxed);
  }
  return p;
}

void release(void* p, bool array) noexcept {
  // Deleting null is legal and was never counted, so it must not lower the live count.
  if (!p) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  if (array) arrayDeletes.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

void* allocateOrThrow(std::size_t size, bool array) {
  void* p = allocate(size, array);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace ruvo_test {

long LiveAllocations() { return live; }
long ArrayAllocations() { return arrayNews; }
long ArrayReleases() { return arrayDeletes; }

void FailAllocation(long k, bool persistent) {
  fired = false;
  persistentFailure = persistent;
  countdown = k;
  armed = true;
}

bool StopFailing() {
  armed = false;
  // Stays readable after disarming, until the next FailAllocation clears it.
  return fired;
}

}  // namespace ruvo_test

void* operator new(std::size_t size) { return allocateOrThrow(size, false); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, true);
}
void operator delete(void* p) noexcept { release(p, false); }
void operator delete[](void* p) noexcept { release(p, true); }
void operator delete(void* p, std::size_t) noexcept { release(p, false); }
void operator delete[](void* p, std::size_t) noexcept { release(p, true); }
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p, false);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p, true);
}
