// Shell-style patterns that choose tags by their texts (select --match).
#ifndef RUVO_TAGTOOL_GLOB_H
#define RUVO_TAGTOOL_GLOB_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tagtool {

// A pattern that a whole text matches or not, as fnmatch's without flags:
// `*` any run of characters (none, '/' and '.' too), `?` one character,
// `[...]` one character of a set (ranges "a-z" by code point; "[!...]" or
// "[^...]" one not in it; a ']' first, or a '-' first or last, stands for
// itself), and `\` makes the character after it stand for itself; every
// other character stands for itself. Case counts. A character is one of
// UTF-8 (so `?` matches "ü" whole); a byte that is no part of valid UTF-8
// (a Windows-1252 text) is a character of its own, which only itself, `?`
// and `*` match. No character classes ("[:alpha:]").
class Glob {
 public:
  // Throws UsageError, saying what is wrong, for a set never closed, a
  // range that runs backwards, or a pattern that ends in a lone `\`.
  explicit Glob(const std::string& pattern);

  bool matches(const char* text, std::size_t size) const;

 private:
  struct Item {
    enum Kind { kCharacter, kAny, kStar, kSet } kind = kCharacter;
    std::uint32_t character = 0;                                  // kCharacter
    bool negated = false;                                         // kSet
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // kSet
  };
  bool matchesAt(const Item& item, std::uint32_t character) const;

  std::vector<Item> m_items;
};

}  // namespace tagtool

#endif  // RUVO_TAGTOOL_GLOB_H
