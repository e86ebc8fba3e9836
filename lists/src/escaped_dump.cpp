#include "ruvo_lists/escaped_dump.h"

#include "ruvo_lists/text_encoding.h"

namespace ruvo_lists {

const char kEscapedDumpHeading[] = "# ruvo_tagtool dump --textconv";

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void appendEscaped(std::string& out, const char* text, std::size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  auto hex = [&out](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  };
  std::size_t invalid = firstNonUtf8(text, size);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (i == invalid) {
      // A single-byte code page's text, or a damaged one: its bytes as
      // they are, whatever the reader's encoding.
      hex(c);
      invalid = i + 1 + firstNonUtf8(text + i + 1, size - i - 1);
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          hex(c);
        else
          out += static_cast<char>(c);
    }
  }
}

std::size_t unescapeInPlace(char* text, std::size_t size, std::size_t& fault) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < size; ++from) {
    if (text[from] != '\\') {
      text[to++] = text[from];
      continue;
    }
    const char next = from + 1 < size ? text[from + 1] : '\0';
    char byte = 0;
    std::size_t length = 2;
    if (next == '\\')
      byte = '\\';
    else if (next == 't')
      byte = '\t';
    else if (next == 'n')
      byte = '\n';
    else if (next == 'r')
      byte = '\r';
    else if (next == 'x' && from + 3 < size && hexValue(text[from + 2]) >= 0 &&
             hexValue(text[from + 3]) >= 0) {
      byte = static_cast<char>(hexValue(text[from + 2]) * 16 +
                               hexValue(text[from + 3]));
      length = 4;
    }
    if (byte == '\0') {
      fault = from;
      return std::string::npos;
    }
    text[to++] = byte;
    from += length - 1;
  }
  return to;
}

}  // namespace ruvo_lists
