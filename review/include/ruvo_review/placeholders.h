// The texts that name nothing: what a list holds where a name or units are
// not yet known. Such texts prove no rename and make no duplicate.
#ifndef RUVO_REVIEW_PLACEHOLDERS_H
#define RUVO_REVIEW_PLACEHOLDERS_H

#include <string>
#include <string_view>
#include <vector>

namespace ruvo_review {

class Placeholders {
 public:
  // The empty text, "Unknown" (the library's default), "<No Value>" (what
  // HMI exports write), "-" and "n/a".
  Placeholders();

  // Adds `text` (a --placeholder) to those that name nothing.
  void add(std::string text);

  // Whether `text` is one of them, ASCII letters compared ignoring case
  // ("unknown", "N/A").
  bool contains(std::string_view text) const;

  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_PLACEHOLDERS_H
