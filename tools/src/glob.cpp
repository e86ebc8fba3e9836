#include "glob.h"

#include "ruvo_lists/errors.h"
#include "ruvo_lists/text_encoding.h"

namespace tagtool {

namespace {

// A byte that is no part of valid UTF-8 stands past every code point, so
// that no range of characters takes it in.
constexpr std::uint32_t kLoneByte = 0x110000;

// The characters of `size` bytes at `text`.
std::vector<std::uint32_t> charactersOf(const char* text, std::size_t size) {
  std::vector<std::uint32_t> characters;
  characters.reserve(size);
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t invalid = ruvo_lists::firstNonUtf8(text, size);
  for (std::size_t i = 0; i < size;) {
    if (i == invalid) {
      characters.push_back(kLoneByte + s[i]);
      ++i;
      invalid = i + ruvo_lists::firstNonUtf8(text + i, size - i);
      continue;
    }
    // Valid UTF-8 here: the lead byte gives the length.
    const std::size_t length = ruvo_lists::utf8SequenceLength(s[i]);
    characters.push_back(ruvo_lists::utf8CodePoint(text + i, length));
    i += length;
  }
  return characters;
}

}  // namespace

Glob::Glob(const std::string& pattern) {
  auto refuse = [](const char* why) { throw ruvo_lists::UsageError(why); };
  const std::vector<std::uint32_t> p =
      charactersOf(pattern.data(), pattern.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    Item item;
    if (p[i] == '*') {
      // Stars in a row match what one does.
      if (m_items.empty() || m_items.back().kind != Item::kStar) {
        item.kind = Item::kStar;
        m_items.push_back(item);
      }
      continue;
    }
    if (p[i] == '?') {
      item.kind = Item::kAny;
    } else if (p[i] == '\\') {
      if (++i == p.size())
        refuse("it ends in a lone \\ (write \\\\ for a backslash)");
      item.character = p[i];
    } else if (p[i] == '[') {
      item.kind = Item::kSet;
      std::size_t k = i + 1;
      if (k < p.size() && (p[k] == '!' || p[k] == '^')) {
        item.negated = true;
        ++k;
      }
      const std::size_t first = k;
      for (;; ++k) {
        if (k == p.size())
          refuse("the [ that opens a set is never closed (write \\[ for a [)");
        if (p[k] == ']' && k > first) break;
        std::uint32_t low = p[k];
        if (low == '\\' && k + 1 < p.size()) low = p[++k];
        std::uint32_t high = low;
        if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') {
          k += 2;
          high = p[k];
          if (high == '\\' && k + 1 < p.size()) high = p[++k];
          if (high < low)
            refuse("the range of a set runs backwards (write it low-high)");
        }
        item.ranges.emplace_back(low, high);
      }
      i = k;
    } else {
      item.character = p[i];
    }
    m_items.push_back(std::move(item));
  }
}

bool Glob::matchesAt(const Item& item, std::uint32_t character) const {
  switch (item.kind) {
    case Item::kCharacter:
      return character == item.character;
    case Item::kAny:
      return true;
    case Item::kSet: {
      bool in = false;
      for (const auto& range : item.ranges)
        if (character >= range.first && character <= range.second) in = true;
      return in != item.negated;
    }
    case Item::kStar:
      break;
  }
  return false;
}

bool Glob::matches(const char* text, std::size_t size) const {
  const std::vector<std::uint32_t> t = charactersOf(text, size);
  // The usual walk: on a mismatch, the last star takes one character more.
  // Each star only ever moves forward, so the time is at most the
  // pattern's length times the text's.
  std::size_t item = 0, at = 0;
  std::size_t starItem = SIZE_MAX, starAt = 0;
  while (at < t.size()) {
    if (item < m_items.size() && m_items[item].kind == Item::kStar) {
      starItem = item++;
      starAt = at;
    } else if (item < m_items.size() && matchesAt(m_items[item], t[at])) {
      ++item;
      ++at;
    } else if (starItem != SIZE_MAX) {
      item = starItem + 1;
      at = ++starAt;
    } else {
      return false;
    }
  }
  while (item < m_items.size() && m_items[item].kind == Item::kStar) ++item;
  return item == m_items.size();
}

}  // namespace tagtool
