/*
 * Makes dot-prefixed temporary names from a target's name and a random 32-bit tag; whether one is
 * free shows only when the caller creates it, retrying with a new tag.
 */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include "destination.h"

namespace ruvo_fileio {
namespace detail {

std::string temporaryName(const std::string& name, std::size_t limit,
                          unsigned long tag) {
  char suffix[16];
  // The mask holds a 64-bit long to eight digits, so 13 characters and the NUL fit.
  std::snprintf(suffix, sizeof suffix, ".%08lx.tmp", tag & 0xFFFFFFFFul);
  const std::size_t fixed = 1 + std::strlen(suffix);  // '.' name suffix
  std::size_t keep = name.size();
  if (fixed + keep > limit) {
    // With limit 255 and 14 fixed bytes, a 250-byte name keeps at most 241.
    keep = limit > fixed ? limit - fixed : 0;
    // Never cut a UTF-8 sequence: back up to the start of a character.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
      --keep;
  }
  return "." + name.substr(0, keep) + suffix;
}

unsigned long randomTag() {
  static std::mutex lock;
  static std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(processId()));
  // The engine's state is shared by all threads, and each draw changes it.
  const std::lock_guard<std::mutex> guard(lock);
  return static_cast<unsigned long>(random() & 0xFFFFFFFFu);
}

}  // namespace detail
}  // namespace ruvo_fileio
