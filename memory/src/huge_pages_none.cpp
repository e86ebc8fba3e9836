// Systems without huge pages that a program may simply ask for (Windows
// needs a privilege for its large pages).
#include "ruvo_memory/huge_pages.h"

namespace ruvo_memory {

void adviseHugePages(void*, std::size_t) noexcept {}

}  // namespace ruvo_memory
