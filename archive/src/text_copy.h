// Copying a stored text into the archive's buffer. Most texts are a few to a
// few dozen bytes, where a call into the C library costs more than the
// bytes: up to 16 are moved as overlapping words. (Loading gains nothing
// from the same, since it must look for a NUL first: it uses memchr and
// memcpy.)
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

}  // namespace ruvo_archive

#endif  // RUVO_ARCHIVE_TEXT_COPY_H
