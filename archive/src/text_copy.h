// Copying a stored text into the archive's buffer. Most texts are a few to a
// few dozen bytes, where a call into the C library, or a branch on the
// length that the processor guesses wrong, costs more than the bytes. Up to
// 32 bytes are moved by a fixed set of overlapping loads and stores whose
// offsets are computed from the length, so texts of any length in a class
// take the same path. Every load stays inside the text and every store
// inside its copy. (Loading does not copy this way: the tag measures each
// loaded text with strlen right away, and a vector load that spans several
// narrower stores waits for them, so memcpy's wide stores serve it better.)
#ifndef RUVO_ARCHIVE_TEXT_COPY_H
#define RUVO_ARCHIVE_TEXT_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ruvo_archive {

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void StoreWord(char* p, std::uint64_t w) {
  std::memcpy(p, &w, sizeof w);
}

// Copies n bytes; the ranges must not overlap.
inline void CopyBytes(char* out, const char* in, std::size_t n) {
  if (n > 32) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    // Words at 0, k/3, 2k/3 and k, for k = n-8, leave no gap: each starts
    // at most ceil(k/3) <= 8 bytes past the one before.
    const std::size_t k = n - 8, a = k / 3, b = 2 * k / 3;
    const std::uint64_t w0 = LoadWord(in), w1 = LoadWord(in + a),
                        w2 = LoadWord(in + b), w3 = LoadWord(in + k);
    StoreWord(out, w0);
    StoreWord(out + a, w1);
    StoreWord(out + b, w2);
    StoreWord(out + k, w3);
  } else if (n > 0) {
    // Bytes at i*(n-1)/7 for i = 0..7 are every byte of a text of 1 to 7.
    const std::size_t m = n - 1;
    char bytes[8];
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = in[i * m / 7];
    for (std::size_t i = 0; i < 8; ++i) out[i * m / 7] = bytes[i];
  }
}

}  // namespace ruvo_archive

#endif  // RUVO_ARCHIVE_TEXT_COPY_H
