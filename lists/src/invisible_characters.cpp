#include "ruvo_lists/invisible_characters.h"

#include <algorithm>
#include <iterator>

namespace ruvo_lists {

namespace {

// The code points of category Cf (Unicode 15), the C1 controls and the
// line and paragraph separators, as closed ranges in rising order.
struct Range {
  char32_t first, last;
};
constexpr Range kInvisible[] = {
    {0x0080, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},
    {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}};

}  // namespace

bool invisibleCodePoint(char32_t c) {
  if (c < 0x80) return false;
  const Range* at = std::upper_bound(
      std::begin(kInvisible), std::end(kInvisible), c,
      [](char32_t value, const Range& r) { return value < r.first; });
  return at != std::begin(kInvisible) && c <= (at - 1)->last;
}

}  // namespace ruvo_lists
