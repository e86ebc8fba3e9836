// What in a tag map looks like a mistake: duplicate names, stray spaces,
// control and invisible characters, texts that are not UTF-8, empty or
// "Unknown" texts.
#ifndef RUVO_REVIEW_LINT_H
#define RUVO_REVIEW_LINT_H

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "ruvo_lists/tag_source.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/placeholders.h"

namespace ruvo_review {

enum class FindingKind {
  kEmptyModelName,
  kDuplicateModelName,
  kDuplicateDcsName,
  kNotUtf8,
  kStraySpace,
  kControlCharacter,
  kEmptyDcsName,
  kEmptyUnits,
  kUnknownDcsName,
  kUnknownUnits,
  kInvisibleCharacter,  // a Unicode format character (shown_text.h)
};

// How many kinds there are (FindingKind's values count from 0).
constexpr std::size_t kFindingKinds = 11;

// The documented name of each kind ("empty-units", ...), which --ignore
// takes and the CSV and JSON reports give.
const char* findingKindName(FindingKind kind);

// The kinds named by a --ignore value, names separated by commas. Throws
// UsageError naming an unknown one.
std::set<FindingKind> findingKindsNamed(const std::string& names);

struct Finding {
  FindingKind kind;
  std::size_t index;       // the tag's
  TagField field;          // the text at fault (a duplicate's too)
  std::string text;        // that text
  std::size_t firstIndex;  // a duplicate's first tag, else kNoIndex
  std::string message;     // e.g. "the units \"trail \" end in a space"
};

struct LintResult {
  std::size_t tags = 0;
  std::vector<Finding> findings;  // in the order of the tags
  bool clean() const { return findings.empty(); }
};

// How many findings of each kind `lint` has, indexed by FindingKind.
std::vector<std::size_t> countsByKind(const LintResult& lint);

// The findings of `source`, in the order of its tags (a tag's: empty
// model name, duplicates, then each text's in OvTag's order), leaving out
// the kinds in `ignored` (and the work of finding them). A name that
// `placeholders` holds is never a duplicate. Linear in the tags.
LintResult lintTags(ruvo_lists::TagSource& source,
                    const std::set<FindingKind>& ignored = {},
                    const Placeholders& placeholders = Placeholders());

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_LINT_H
