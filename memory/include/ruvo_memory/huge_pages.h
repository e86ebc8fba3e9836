// Asking the system to back a large block with huge pages, where it can:
// a block of a hundred megabytes then costs fifty page faults rather than
// twenty-five thousand, and a process that fills several such blocks at
// once on several threads does not queue on the kernel's page locks. One
// source file a platform, chosen by CMake.
#ifndef RUVO_MEMORY_HUGE_PAGES_H
#define RUVO_MEMORY_HUGE_PAGES_H

#include <cstddef>

namespace ruvo_memory {

// Blocks from this size up are worth the advice (huge pages are 2 MiB on
// x86-64).
constexpr std::size_t kHugePageBlock = std::size_t{4} << 20;

// Advises that the `size` bytes at `block`, not yet touched, be backed by
// huge pages. Only a hint: does nothing where the system has none.
void adviseHugePages(void* block, std::size_t size) noexcept;

// Reserves room for `count` elements in `container` (a vector or string),
// advised huge pages when that room is a large block.
template <typename Container>
void reserveOnHugePages(Container& container, std::size_t count) {
  container.reserve(count);
  const std::size_t bytes =
      container.capacity() * sizeof(typename Container::value_type);
  if (bytes >= kHugePageBlock)
    adviseHugePages(
        const_cast<void*>(static_cast<const void*>(container.data())), bytes);
}

}  // namespace ruvo_memory

#endif  // RUVO_MEMORY_HUGE_PAGES_H
