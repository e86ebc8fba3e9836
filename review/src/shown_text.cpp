/*
 * Turns text that may hold hidden characters or malformed UTF-8 into forms a reader can see, and
 * builds quoted strings for messages and JSON. The scanning functions share one pattern: at a byte
 * of 0x80 or more, utf8CharLength measures the character, codePointAt decodes it and invisible
 * decides whether it needs an escape. A length of 0 marks a byte that starts no well-formed
 * character, and each function has its own answer to that: skip it, copy it, escape it or replace
 * it. No state is kept between calls.
 */
#include "ruvo_review/shown_text.h"

#include <algorithm>
#include <cstdio>

#include "ruvo_lists/invisible_characters.h"
#include "ruvo_lists/text_encoding.h"

namespace ruvo_review {

// Tab, line feed and carriage return pass, so withInvisibleEscaped keeps the line layout of its
// text.
bool hiddenControl(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') ||
         byte == 0x7F;
}

namespace {

// `c` as JSON's \u escape (two, a surrogate pair, beyond U+FFFF).
std::string jsonEscape(char32_t c) {
  char escape[16];
  if (c > 0xFFFF) {
    const char32_t v = c - 0x10000;
    std::snprintf(escape, sizeof escape, "\\u%04X\\u%04X",
                  static_cast<unsigned>(0xD800 + (v >> 10)),
                  static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
  } else {
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
  }
  return escape;
}

}  // namespace

// Returns 0 when no well-formed character starts at `at`. Reads text[at] unchecked, so `at` must
// be below the size.
std::size_t utf8CharLength(std::string_view text, std::size_t at) {
  const std::size_t wanted =
      ruvo_lists::utf8SequenceLength(static_cast<unsigned char>(text[at]));
  // A sequence cut off by the end of the text must not be read past it.
  const std::size_t length = std::min(wanted, text.size() - at);
  return ruvo_lists::firstNonUtf8(text.data() + at, length) == length ? length
                                                                      : 0;
}

// `length` must be a nonzero result of utf8CharLength for the same place; nothing is checked again
// here.
char32_t codePointAt(std::string_view text, std::size_t at,
                     std::size_t length) {
  return ruvo_lists::utf8CodePoint(text.data() + at, length);
}

bool invisible(char32_t c) { return ruvo_lists::invisibleCodePoint(c); }

std::string escapeOf(char32_t c) {
  char text[16];
  if (c > 0xFFFF)
    std::snprintf(text, sizeof text, "\\U%08X", static_cast<unsigned>(c));
  else
    std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
  return text;
}

std::string codePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// Returns 0 when nothing is found. ASCII controls are not looked at; without `c1`, U+0080 to
// U+009F are passed over too.
char32_t firstInvisible(std::string_view text, bool c1) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) continue;
    const std::size_t length = utf8CharLength(text, i);
    if (length == 0) continue;
    const char32_t c = codePointAt(text, i, length);
    if (invisible(c) && (c1 || c > 0x9F)) return c;
    // The loop's own ++i steps over the character's last byte.
    i += length - 1;
  }
  return 0;
}

std::string withInvisibleEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Length 0 covers ASCII and malformed bytes alike: both are handled as single bytes below, and
    // a malformed one is copied unchanged.
    const std::size_t length = byte < 0x80 ? 0 : utf8CharLength(text, i);
    if (length == 0) {
      if (hiddenControl(byte))
        out += "\\x" + ruvo_lists::hexByte(byte);
      else
        out += text[i];
      continue;
    }
    const char32_t c = codePointAt(text, i, length);
    if (invisible(c))
      out += escapeOf(c);
    else
      out.append(text.data() + i, length);
    i += length - 1;
  }
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = utf8CharLength(text, i);
      if (length > 0) {
        const char32_t point = codePointAt(text, i, length);
        if (invisible(point))
          out += escapeOf(point);
        else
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
      // Well-formed characters have already continued the loop, so a byte from 0x80 up is
      // malformed here.
      out += "\\x" + ruvo_lists::hexByte(byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string shownName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const std::size_t length = byte < 0x80 ? 1 : utf8CharLength(name, i);
    if (byte < 0x20 || byte == 0x7F ||
        (length > 1 && invisible(codePointAt(name, i, length)))) {
      const std::string shown = quoted(name.substr(i, length));
      // Drops the quotes that quoted() adds: a tab comes back as four characters, of which the
      // middle two, \t, are kept.
      out.append(shown, 1, shown.size() - 2);
    } else {
      // A malformed byte has length 0 and is still copied, as one byte.
      out.append(name.data() + i, length ? length : 1);
    }
    if (length > 1) i += length - 1;
  }
  return out;
}

std::string jsonQuoted(std::string_view text, bool invisibleEscaped) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const std::size_t length = utf8CharLength(text, i);
      const char32_t c = length == 0 ? 0 : codePointAt(text, i, length);
      if (length == 0) {
        // The UTF-8 form of U+FFFD, once for each malformed byte, keeps the output valid UTF-8.
        out += "\xEF\xBF\xBD";
      } else if (invisibleEscaped && invisible(c)) {
        out += jsonEscape(c);
        i += length - 1;
      } else {
        out.append(text.data() + i, length);
        i += length - 1;
      }
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      out += escape;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out + "\"";
}

// Zero takes the `many` form; only a count of 1 takes `one`.
std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace ruvo_review
