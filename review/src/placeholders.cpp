#include "ruvo_review/placeholders.h"

namespace ruvo_review {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

Placeholders::Placeholders()
    : texts_{"", "Unknown", "<No Value>", "-", "n/a"} {}

void Placeholders::add(std::string text) {
  if (!contains(text)) texts_.push_back(std::move(text));
}

bool Placeholders::contains(std::string_view text) const {
  // Most texts are names longer than any placeholder: a length check
  // first settles them.
  for (const std::string& placeholder : texts_)
    if (sameIgnoringCase(text, placeholder)) return true;
  return false;
}

}  // namespace ruvo_review
