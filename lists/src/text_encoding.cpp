/*
 * Converts list bytes to UTF-8, and UTF-8 text to the other encodings. decodeList chooses how to
 * read a list: a byte-order mark outranks the encoding the caller gives, and input that does not
 * convert becomes a DataError naming its line. textToUtf8 and appendEncoded instead return the
 * offset of what they could not convert, with npos for success. appendEncoded relies on its input
 * being valid UTF-8, which firstNonUtf8 can establish.
 */
#include "ruvo_lists/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/line_ends.h"

// The conversions are done here rather than through iconv: the MinGW C
// library has no iconv, and UTF-16 and the two single-byte code pages are
// small, fixed algorithms that are the same on every platform.

namespace ruvo_lists {

namespace {

// Windows-1252 bytes 80-9F; 0 marks the five bytes it leaves undefined.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

ListPlace atLine(std::size_t line) { return ListPlace{ListPlace::kLine, line}; }

// `bytes` from `start` (past a byte-order mark, if any) as UTF-16.
std::string fromUtf16(const std::string& name, const std::string& bytes,
                      std::size_t start, bool bigEndian) {
  // Rounds down, so an odd last byte is in no unit and `unit` stays within `bytes` when the line
  // of that fault is counted.
  const std::size_t units = (bytes.size() - start) / 2;
  auto unit = [&bytes, start, bigEndian](std::size_t i) -> std::uint32_t {
    // The flag is added as 0 or 1: for little-endian bytes 41 00 the high byte is at offset 1 and
    // the low at 0, which gives 0x0041.
    const auto hi =
        static_cast<unsigned char>(bytes[start + 2 * i + !bigEndian]);
    const auto lo =
        static_cast<unsigned char>(bytes[start + 2 * i + bigEndian]);
    return (static_cast<std::uint32_t>(hi) << 8) | lo;
  };
  if ((bytes.size() - start) % 2 != 0)
    throw DataError(name, atLine(lineOf(units, unit)),
                    "the list ends in half a UTF-16 character");

  std::string out;
  out.reserve(units + units / 2);
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A low surrogate that comes first fails the first test, and a high one in the last unit
      // fails the second before anything past the end is read.
      const bool paired = c < 0xDC00 && i + 1 < units &&
                          unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF;
      if (!paired)
        throw DataError(name, atLine(lineOf(i, unit)),
                        "not valid UTF-16 (a lone surrogate)");
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    }
    appendUtf8(out, c);
  }
  return out;
}

// Appends `bytes` in the single-byte `encoding` to `out` as UTF-8; returns
// the offset of a byte that is no character in it, or npos.
std::size_t appendSingleByte(const std::string& bytes, Encoding encoding,
                             std::string& out) {
  out.reserve(out.size() + bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // An ISO-8859-1 byte is its own code point, and so is a Windows-1252 byte outside 80-9F; only
    // that range goes through the table, as 80 becomes U+20AC.
    std::uint32_t c = byte;
    if (encoding == Encoding::kCp1252 && byte >= 0x80 && byte <= 0x9F) {
      c = kCp1252High[byte - 0x80];
      if (c == 0) return i;
    }
    appendUtf8(out, c);
  }
  return std::string::npos;
}

std::string fromSingleByte(const std::string& name, const std::string& bytes,
                           Encoding encoding) {
  std::string out;
  const std::size_t bad = appendSingleByte(bytes, encoding, out);
  if (bad != std::string::npos)
    throw DataError(
        name,
        atLine(lineOf(bad,
                      [&bytes](std::size_t k) {
                        return static_cast<unsigned char>(bytes[k]);
                      })),
        "byte " + hexByte(static_cast<unsigned char>(bytes[bad])) +
            " is no character in Windows-1252 (--encoding latin1 takes "
            "every byte as ISO-8859-1)");
  return out;
}

}  // namespace

Encoding encodingNamed(const std::string& name) {
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") return Encoding::kUtf8;
  if (lower == "cp1252" || lower == "windows-1252") return Encoding::kCp1252;
  if (lower == "latin1" || lower == "iso-8859-1") return Encoding::kLatin1;
  // Plain "utf-16" means little-endian here; decodeList still reads a list marked FE FF as
  // big-endian.
  if (lower == "utf-16le" || lower == "utf-16" || lower == "utf16le" ||
      lower == "utf16")
    return Encoding::kUtf16Le;
  throw UsageError("--encoding \"" + name +
                   "\" is not one of utf-8, cp1252, latin1, utf-16le");
}

// `out` is cleared before `text` is read, so the two must not be the same string. After a failure
// `out` is empty for UTF-8, but holds the characters before the bad byte for Windows-1252.
std::size_t textToUtf8(const std::string& text, Encoding from,
                       std::string& out) {
  out.clear();
  if (from != Encoding::kUtf8) return appendSingleByte(text, from, out);
  const std::size_t bad = firstNonUtf8(text.data(), text.size());
  if (bad != text.size()) return bad;
  out = text;
  return std::string::npos;
}

// Returns the offset in `text` of the first character that `to` lacks. What came before it has
// already been appended, so a caller that wants all or nothing must cut `out` back itself.
std::size_t appendEncoded(const char* text, std::size_t size, Encoding to,
                          std::string& out) {
  if (to == Encoding::kUtf8) {
    out.append(text, size);
    return std::string::npos;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < size;) {
    // The text is valid UTF-8: the lead byte gives the length.
    const std::size_t length = utf8SequenceLength(s[i]);
    const std::uint32_t c = utf8CodePoint(text + i, length);

    if (to == Encoding::kUtf16Le) {
      auto unit = [&out](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
      };
      // The reverse of the pairing in fromUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper bits
      // give D83D and whose low ten bits give DE00.
      if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        unit(c);
      }
    } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) ||
               (to == Encoding::kLatin1 && c <= 0xFF)) {
      out += static_cast<char>(c);
    } else {
      // Windows-1252 puts other characters on bytes 80-9F (and none of the
      // C1 controls that ISO-8859-1 has there).
      std::size_t byte = 0;
      // U+20AC is found at index 0 and written as byte 80. The table's 0 entries cannot match,
      // since `c` is at least 0x80 here. For ISO-8859-1 the loop does not run and the character is
      // refused below.
      while (to == Encoding::kCp1252 && byte < 32 && kCp1252High[byte] != c)
        ++byte;
      if (to != Encoding::kCp1252 || byte == 32) return i;
      out += static_cast<char>(0x80 + byte);
    }
    i += length;
  }
  return std::string::npos;
}

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kCp1252:
      return "Windows-1252";
    case Encoding::kLatin1:
      return "ISO-8859-1";
    case Encoding::kUtf16Le:
      return "UTF-16LE";
  }
  return "";
}

// The longest length up to `most` that does not split a character, given valid UTF-8. For "a"
// followed by the three bytes of U+20AC and a `most` of 3, it steps back over two continuation
// bytes and returns 1.
std::size_t utf8Prefix(const char* text, std::size_t size, std::size_t most) {
  std::size_t length = std::min(size, most);
  // text[length] is the first byte left out; the test against `size` comes first so that it is not
  // read past the end.
  while (length < size && length > 0 &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

std::string hexByte(unsigned char byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

std::size_t firstNonUtf8(const char* text, std::size_t size) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < size) {
    // Lists are mostly ASCII: step over eight such bytes at a time.
    std::uint64_t word;
    // memcpy lets the word start at an unaligned address. The mask tests the top bit of each byte,
    // so byte order does not matter.
    while (size - i >= 8 &&
           (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080u) == 0))
      i += 8;
    if (i == size) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    // C0 and C1 could only begin overlong forms, so they fall through to the refusal along with
    // stray continuation bytes and F5-FF.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      return i;
    }
    // The length is tested first, so a sequence cut off by the end is refused without reading
    // beyond it. The offset returned is that of the lead byte, even when a later byte is at fault.
    if (size - i < length || s[i + 1] < low || s[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return i;
    i += length;
  }
  return size;
}

std::string decodeList(const std::string& name, std::string&& bytes,
                       Encoding unmarked) {
  // compare clamps to the bytes there are, so input shorter than the mark, or empty, simply does
  // not match.
  auto startsWith = [&bytes](const char* mark, std::size_t size) {
    return bytes.compare(0, size, mark, size) == 0;
  };
  // A converted list lets go of its old bytes at once: they are the
  // caller's, who may hold them while the tags are built.
  auto converted = [&bytes](std::string text) {
    // `text` is complete by now, so the bytes it was made from can go; swapping with a temporary
    // releases the storage, which clear() need not do.
    std::string().swap(bytes);
    return text;
  };
  if (startsWith("\xFF\xFE", 2))
    return converted(fromUtf16(name, bytes, 2, false));
  if (startsWith("\xFE\xFF", 2))
    return converted(fromUtf16(name, bytes, 2, true));
  // A UTF-8 mark skips both conversions below, so a marked list is checked as UTF-8 even when the
  // caller names another encoding.
  const bool utf8Mark = startsWith("\xEF\xBB\xBF", 3);
  if (!utf8Mark && unmarked == Encoding::kUtf16Le)
    return converted(fromUtf16(name, bytes, 0, false));
  if (!utf8Mark && unmarked != Encoding::kUtf8)
    return converted(fromSingleByte(name, bytes, unmarked));

  if (utf8Mark) bytes.erase(0, 3);
  const std::size_t bad = firstNonUtf8(bytes.data(), bytes.size());
  if (bad != bytes.size()) {
    const std::size_t line = lineOf(bad, [&bytes](std::size_t k) {
      return static_cast<unsigned char>(bytes[k]);
    });
    throw DataError(
        name, atLine(line),
        "not UTF-8 (byte " + hexByte(static_cast<unsigned char>(bytes[bad])) +
            "); if the list is in Windows-1252, as a spreadsheet's plain CSV "
            "is, give --encoding cp1252");
  }
  // Already UTF-8, so the caller's buffer is handed on rather than copied. `bytes` has a name and
  // would be copied without the move.
  return std::move(bytes);
}

}  // namespace ruvo_lists
