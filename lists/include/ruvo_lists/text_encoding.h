// The character encodings a tag list may arrive in, and turning each into
// UTF-8: the encoding the tool keeps texts in.
#ifndef RUVO_LISTS_TEXT_ENCODING_H
#define RUVO_LISTS_TEXT_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace ruvo_lists {

// What a list without a byte-order mark is taken to be, or is written in.
enum class Encoding { kUtf8, kCp1252, kLatin1, kUtf16Le };

// The encoding named by an --encoding value ("utf-8", "cp1252", "latin1",
// "utf-16le", any case, and their usual other spellings). Throws
// UsageError for any other name.
Encoding encodingNamed(const std::string& name);

// How messages name `encoding`: "UTF-8", "Windows-1252", ...
const char* encodingName(Encoding encoding);

// `bytes`, the content of the list named `name`, as UTF-8 without a
// byte-order mark. A UTF-8 mark is dropped; UTF-16LE and UTF-16BE with a
// mark are converted; anything else is taken to be in `unmarked`: UTF-8 is
// checked and kept as it is, the others are converted.
// Throws DataError naming the first line that is not valid in its
// encoding.
std::string decodeList(const std::string& name, std::string&& bytes,
                       Encoding unmarked);

// Appends the valid UTF-8 `text` of `size` bytes to `out` in `to` (UTF-16LE
// without a byte-order mark). Returns the offset of the first character
// that `to` cannot hold, or std::string::npos.
std::size_t appendEncoded(const char* text, std::size_t size, Encoding to,
                          std::string& out);

// `text`, a tag's text in `from` (not UTF-16), as UTF-8 in `out`. Returns the
// offset of the first byte that is no character in `from`, or
// std::string::npos.
std::size_t textToUtf8(const std::string& text, Encoding from,
                       std::string& out);

// The offset of the first byte of `text` that does not belong to a valid
// UTF-8 sequence (overlong forms, surrogates and code points past U+10FFFF
// are invalid), or `size` when all of it is valid.
std::size_t firstNonUtf8(const char* text, std::size_t size);

// Appends the code point `c` (not a surrogate, at most U+10FFFF) to `out` as
// UTF-8. Inline: the decoders call it for every character.
inline void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the UTF-8 sequence that the byte `lead` begins: 2 to 4 for
// a lead byte, 1 for any other.
inline std::size_t utf8SequenceLength(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The code point of the valid UTF-8 sequence of `length` bytes (see
// utf8SequenceLength) at `text`; a `length` of 1 gives the byte itself.
inline std::uint32_t utf8CodePoint(const char* text, std::size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (length <= 1) return s[0];
  // The lead byte keeps the bits below its length's marker: 5, 4 or 3.
  std::uint32_t c = s[0] & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (s[k] & 0x3F);
  return c;
}

// The length of the longest start of `text` (`size` bytes) of at most
// `most` bytes that does not end inside a UTF-8 sequence: where a message
// cuts a long text short.
std::size_t utf8Prefix(const char* text, std::size_t size, std::size_t most);

// `byte` as two upper-case hex digits, as messages show a byte ("B0").
std::string hexByte(unsigned char byte);

}  // namespace ruvo_lists

#endif  // RUVO_LISTS_TEXT_ENCODING_H
