// Asking the system to back a large block with huge pages, where it can:
// a block of a million tags then costs a few hundred page faults rather
// than tens of thousands. One file a platform, chosen by CMake.
#ifndef RUVO_TAG_HUGE_PAGES_H
#define RUVO_TAG_HUGE_PAGES_H

#include <cstddef>

namespace ruvo_tag_detail {

// Advises that the `size` bytes at `block`, not yet touched, be backed by
// huge pages. Only a hint: does nothing where the system has none.
void AdviseHugePages(void* block, std::size_t size) noexcept;

}  // namespace ruvo_tag_detail

#endif  // RUVO_TAG_HUGE_PAGES_H
