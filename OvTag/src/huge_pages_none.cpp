// Systems without huge pages that a program may simply ask for (Windows
// needs a privilege for its large pages).
#include "huge_pages.h"

namespace ruvo_tag_detail {

void AdviseHugePages(void*, std::size_t) noexcept {}

}  // namespace ruvo_tag_detail
