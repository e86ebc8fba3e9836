// Copying item texts between the archive's buffer and the caller's. Most
// texts are a few to a few dozen bytes, where a call into the C library
// costs more than the bytes: up to 16 are moved as overlapping words.
#ifndef RUVO_ARCHIVE_TEXT_COPY_H
#define RUVO_ARCHIVE_TEXT_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ruvo_archive {

template <class Word>
inline Word LoadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

template <class Word>
inline void StoreWord(char* p, Word w) {
  std::memcpy(p, &w, sizeof w);
}

// True when some byte of `w` is zero.
template <class Word>
inline bool HasZeroByte(Word w) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word kHighs = kOnes * 0x80;
  return ((w - kOnes) & ~w & kHighs) != 0;
}

// Copies n bytes; the ranges must not overlap.
inline void CopyBytes(char* out, const char* in, std::size_t n) {
  if (n > 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    const auto head = LoadWord<std::uint64_t>(in);
    const auto tail = LoadWord<std::uint64_t>(in + n - 8);
    StoreWord(out, head);
    StoreWord(out + n - 8, tail);
  } else if (n >= 4) {
    const auto head = LoadWord<std::uint32_t>(in);
    const auto tail = LoadWord<std::uint32_t>(in + n - 4);
    StoreWord(out, head);
    StoreWord(out + n - 4, tail);
  } else if (n > 0) {
    // Bytes 0, n/2 and n-1 are every byte of a text of 1 to 3.
    const char first = in[0], middle = in[n / 2], last = in[n - 1];
    out[0] = first;
    out[n / 2] = middle;
    out[n - 1] = last;
  }
}

// Copies n bytes when none of them is NUL and returns true; returns false
// and writes nothing when one is.
inline bool CopyTextWithoutNul(char* out, const char* in, std::size_t n) {
  if (n > 16) {
    if (std::memchr(in, 0, n) != nullptr) return false;
    std::memcpy(out, in, n);
    return true;
  }
  if (n >= 8) {
    const auto head = LoadWord<std::uint64_t>(in);
    const auto tail = LoadWord<std::uint64_t>(in + n - 8);
    if (HasZeroByte(head) || HasZeroByte(tail)) return false;
    StoreWord(out, head);
    StoreWord(out + n - 8, tail);
    return true;
  }
  if (n >= 4) {
    const auto head = LoadWord<std::uint32_t>(in);
    const auto tail = LoadWord<std::uint32_t>(in + n - 4);
    if (HasZeroByte(head) || HasZeroByte(tail)) return false;
    StoreWord(out, head);
    StoreWord(out + n - 4, tail);
    return true;
  }
  if (n == 0) return true;
  const char first = in[0], middle = in[n / 2], last = in[n - 1];
  if (first == '\0' || middle == '\0' || last == '\0') return false;
  out[0] = first;
  out[n / 2] = middle;
  out[n - 1] = last;
  return true;
}

}  // namespace ruvo_archive

#endif  // RUVO_ARCHIVE_TEXT_COPY_H
