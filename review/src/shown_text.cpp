/*
 * Makes texts fit to show: quoted() writes them with C escapes, keeping valid UTF-8 characters
 * whole, and asks utf8CharLength where each one ends. A byte that starts no valid character
 * becomes a hex escape.
 */
#include "ruvo_review/shown_text.h"

#include <algorithm>

#include "ruvo_lists/text_encoding.h"

namespace ruvo_review {

// Needs at to be inside the text. The lead byte gives the length wanted, cut to what is left: E2
// 82 at the end wants 3, gets 2, fails the check and returns 0. A stray continuation byte wants 1
// and fails too.
std::size_t utf8CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t wanted = lead >= 0xF0   ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
  const std::size_t length = std::min(wanted, text.size() - at);
  return ruvo_lists::firstNonUtf8(text.data() + at, length) == length ? length
                                                                      : 0;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = utf8CharLength(text, i);
      if (length > 0) {
        out.append(text.data() + i, length);
        i += length - 1;
        continue;
      }
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += "\\x" + ruvo_lists::hexByte(byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace ruvo_review
