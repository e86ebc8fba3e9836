// Linux: transparent huge pages, which Debian's default ("madvise") grants
// only to memory advised so.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "ruvo_memory/huge_pages.h"

namespace ruvo_memory {

void adviseHugePages(void* block, std::size_t size) noexcept {
  static const std::uintptr_t page =
      static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The whole pages inside the block: its first and last pages may hold
  // other allocations, which are left alone.
  const std::uintptr_t start =
      (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
  const std::uintptr_t end =
      (reinterpret_cast<std::uintptr_t>(block) + size) / page * page;
  if (end > start) {
    // A refusal (no huge pages in this kernel) changes nothing.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
}

}  // namespace ruvo_memory
