// Where lines end in a list: LF, CR LF and a lone CR each end one. The
// record reader and the messages of the decoders count lines by this rule.
#ifndef RUVO_LISTS_LINE_ENDS_H
#define RUVO_LISTS_LINE_ENDS_H

#include <cstddef>
#include <cstdint>

namespace ruvo_lists {

// Whether the unit `c`, followed by `next` (0 at the end of the text),
// ends a line: an LF, or a CR not followed by LF (a CR LF ends at its LF).
constexpr bool endsLine(std::uint32_t c, std::uint32_t next) {
  return c == '\n' || (c == '\r' && next != '\n');
}

// The line, from 1, that unit `index` of a text is on; `unit(i)` is the
// text's i-th unit (a byte, or a UTF-16 unit), read only below `index`.
template <typename Unit>
std::size_t lineOf(std::size_t index, Unit unit) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < index; ++i)
    if (endsLine(unit(i), i + 1 == index ? 0 : unit(i + 1))) ++line;
  return line;
}

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_LINE_ENDS_H
