/*
 * Checks the texts of a tag array and reports what it finds as one list in the order of the tags.
 * lintTags settles which kinds are wanted, looks for repeated names beside the checks of the
 * single texts, which run over two halves of the tags, and then weaves both results together. That
 * work shares the tags and the table of wanted kinds without a lock, so neither may change once
 * the first future is made. The number of a kind ties the pieces together: it indexes the names,
 * the wanted flags and the counts alike.
 */
#include "ruvo_review/lint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <iterator>
#include <string_view>

#include "beside.h"
#include "matching.h"
#include "repeated_texts.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {
using namespace ruvo_lists;

namespace {

// Indexed by the value of a FindingKind, so the order must be the enum's. The assertion below
// compares only the number of names: two swapped ones would still compile and label findings
// wrongly.
constexpr const char* kKindNames[] = {
    "empty-model-name", "duplicate-model-name", "duplicate-dcs-name",
    "not-utf8",         "stray-space",          "control-character",
    "empty-dcs-name",   "empty-units",          "unknown-dcs-name",
    "unknown-units",    "invisible-character"};
constexpr std::size_t kKindCount = sizeof kKindNames / sizeof kKindNames[0];
static_assert(kKindCount == kFindingKinds, "a name for each kind");

// A space or a no-break space (U+00A0, C2 A0 in UTF-8) at either end.
bool startsWithSpace(std::string_view text) {
  return !text.empty() &&
         (text[0] == ' ' ||
          (text[0] == '\xC2' && text.size() >= 2 && text[1] == '\xA0'));
}

bool endsWithSpace(std::string_view text) {
  const std::size_t n = text.size();
  // A0 alone proves nothing, as it also ends other characters: "à" is C3 A0. Only after C2 is it a
  // no-break space.
  return n > 0 && (text[n - 1] == ' ' ||
                   (text[n - 1] == '\xA0' && n >= 2 && text[n - 2] == '\xC2'));
}

// The first control character of `text` (C0, DEL, or C1 in UTF-8), shown
// as an escape, or "" when it has none.
std::string controlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      // quoted() writes the byte as an escape between quotes; the quotes are cut off again.
      const std::string shown = quoted(text.substr(i, 1));
      return shown.substr(1, shown.size() - 2);
    }
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      // In UTF-8 a C1 control is C2 and then a byte equal to its code point, so that byte can be
      // printed as it is: C2 85 gives "U+0085", seven bytes with the NUL.
      if (next >= 0x80 && next <= 0x9F) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "U+%04X", next);
        return shown;
      }
    }
  }
  return "";
}

// "index 3, line 5" for a list, "index 3" for an archive.
std::string position(const TagSource& source, std::size_t index) {
  std::string text = "index " + std::to_string(index);
  if (source.list) text += ", line " + std::to_string(source.lines[index]);
  return text;
}

}  // namespace

const char* findingKindName(FindingKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

// Splits at commas without trimming. In "stray-space,not-utf8" the first comma is at 11, the next
// name starts at 12 and ends at 20, and `from` becomes 21, which ends the loop. Since `from` may
// equal the size, an empty string or a trailing comma yields an empty name, which throws like any
// unknown one. A name given twice counts once.
std::set<FindingKind> findingKindsNamed(const std::string& names) {
  std::set<FindingKind> kinds;
  std::size_t from = 0;
  while (from <= names.size()) {
    std::size_t comma = names.find(',', from);
    if (comma == std::string::npos) comma = names.size();
    const std::string name = names.substr(from, comma - from);
    std::size_t k = 0;
    while (k < kKindCount && name != kKindNames[k]) ++k;
    if (k == kKindCount)
      throw UsageError("unknown finding kind \"" + name +
                       "\" (see 'ruvo_tagtool lint --help')");
    kinds.insert(static_cast<FindingKind>(k));
    from = comma + 1;
  }
  return kinds;
}

// One count for each kind, in the order of the enum, with zero for a kind that was not found.
std::vector<std::size_t> countsByKind(const LintResult& lint) {
  std::vector<std::size_t> counts(kFindingKinds, 0);
  for (const Finding& finding : lint.findings)
    ++counts[static_cast<std::size_t>(finding.kind)];
  return counts;
}

LintResult lintTags(TagSource& source, const std::set<FindingKind>& ignored,
                    const Placeholders& placeholders) {
  OvTagArray& tags = source.tags;
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  bool wanted[kKindCount];
  for (std::size_t k = 0; k < kKindCount; ++k)
    wanted[k] = ignored.count(static_cast<FindingKind>(k)) == 0;
  auto want = [&wanted](FindingKind kind) {
    return wanted[static_cast<std::size_t>(kind)];
  };
  // A list with no column for a field (--columns "-") holds the tag's own
  // default there in every tag: nothing in it for the user to mend.
  if (source.list) {
    // Rows follow tagColumns: model name, DCS name, units. Two rows repeat an entry only to fill
    // the third place; clearing a flag twice does no harm. This must come before repeatsOf is
    // called, which reads the flags to decide whether to search at all.
    constexpr FindingKind kOfField[3][3] = {
        {FindingKind::kEmptyModelName, FindingKind::kDuplicateModelName,
         FindingKind::kEmptyModelName},
        {FindingKind::kEmptyDcsName, FindingKind::kDuplicateDcsName,
         FindingKind::kUnknownDcsName},
        {FindingKind::kEmptyUnits, FindingKind::kUnknownUnits,
         FindingKind::kEmptyUnits}};
    for (std::size_t k = 0; k < 3; ++k)
      if (source.tagColumns[k] == ruvo_lists::kNoColumn)
        for (FindingKind kind : kOfField[k])
          wanted[static_cast<std::size_t>(kind)] = false;
  }
  // Repeated names are looked for only when they are to be reported, each
  // field on a thread of its own while this one checks every text: the
  // tables' cache misses are most of their time, and the checks' own.
  // A short list is done sooner than threads start (and than their first
  // allocations, which a thread's own heap makes slow).
  const std::launch how =
      count < 20000 ? std::launch::deferred : std::launch::async;
  // An unwanted kind gets a future with no state, whose valid() is false; it is tested before
  // get() below. `field` is captured by value because this parameter is gone by the time the work
  // may run.
  auto repeatsOf = [&](FindingKind kind, TagField field) {
    return want(kind)
               ? beside(
                     [&tags, field, &placeholders] {
                       return firstWithSameText(tags, field, placeholders);
                     },
                     how)
               : std::future<std::vector<std::uint32_t>>();
  };
  std::future<std::vector<std::uint32_t>> repeatedModel =
      repeatsOf(FindingKind::kDuplicateModelName, TagField::kModelName);
  std::future<std::vector<std::uint32_t>> repeatedDcs =
      repeatsOf(FindingKind::kDuplicateDcsName, TagField::kDcsName);
  // The same k indexes kFields, `texts` and the word tables such as kTextNames, so all keep this
  // order.
  constexpr TagField kFields[3] = {TagField::kModelName, TagField::kDcsName,
                                   TagField::kUnits};

  // The findings of each text, in the order of the tags, the two halves
  // of the list on two threads; the duplicates are put in among them once
  // both tables are done.
  auto check = [&](std::size_t from, std::size_t to) {
    // Each call fills a vector of its own, so the two halves write nothing in common.
    std::vector<Finding> out;
    for (std::size_t i = from; i < to; ++i) {
      OvTag& tag = tags[static_cast<int>(i)];
      const std::string_view texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                                         tag.GetUnits()};
      auto found = [&](FindingKind kind, std::size_t k, std::string message) {
        out.push_back({kind, i, kFields[k], std::string(texts[k]), kNoIndex,
                       std::move(message)});
      };
      // Reported ahead of the tag's other texts because the weaving loop below expects an empty
      // model name to be the tag's first finding.
      if (texts[0].empty() && want(FindingKind::kEmptyModelName))
        found(FindingKind::kEmptyModelName, 0, "the model name is empty");
      for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view text = texts[k];
        const char* name = kTextNames[k];
        // Most texts are printable ASCII, which none of the byte checks can
        // fault.
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
          // Holds whether char is signed or not: a byte from 80 up is either negative or above 7F.
          // An empty text counts as plain.
          return c >= 0x20 && c < 0x7F;
        });
        // The size of the text stands for "no bad byte", which is why a plain text can skip the
        // search.
        const std::size_t bad =
            plain ? text.size() : firstNonUtf8(text.data(), text.size());
        if (bad != text.size() && want(FindingKind::kNotUtf8))
          found(FindingKind::kNotUtf8, k,
                name + (" " + quoted(text)) + kHolds[k] + " byte " +
                    hexByte(static_cast<unsigned char>(text[bad])) +
                    ", which is not UTF-8");
        // Plain texts are tested too, since a space is printable ASCII. A text that is one single
        // space both starts and ends with it, and is reported as having spaces at both ends.
        const bool leading = startsWithSpace(text),
                   trailing = endsWithSpace(text);
        if ((leading || trailing) && want(FindingKind::kStraySpace))
          found(FindingKind::kStraySpace, k,
                name + (" " + quoted(text)) +
                    (leading && trailing
                         ? std::string(kHas[k]) + " spaces at both ends"
                     : leading ? std::string(kStarts[k]) + " with a space"
                               : std::string(kEnds[k]) + " in a space"));
        if (!plain && want(FindingKind::kControlCharacter)) {
          // Only the first control character is named, so a text gets at most one finding of this
          // kind.
          const std::string control = controlCharacter(text);
          if (!control.empty())
            found(FindingKind::kControlCharacter, k,
                  name + (" " + quoted(text)) + kHolds[k] +
                      " a control character (" + control + ")");
        }
        if (!plain && want(FindingKind::kInvisibleCharacter)) {
          // C1 controls are control characters, reported as such.
          const char32_t hidden = firstInvisible(text, false);
          if (hidden != 0)
            found(FindingKind::kInvisibleCharacter, k,
                  name + (" " + quoted(text)) + kHolds[k] +
                      " an invisible character (" + codePointName(hidden) +
                      ")");
        }
        // The model name's emptiness was dealt with above, and it has no "Unknown" kind.
        if (k == 0) continue;
        const FindingKind empty =
            k == 1 ? FindingKind::kEmptyDcsName : FindingKind::kEmptyUnits;
        const FindingKind unknown =
            k == 1 ? FindingKind::kUnknownDcsName : FindingKind::kUnknownUnits;
        if (text.empty() && want(empty))
          found(empty, k, name + std::string(kIs[k]) + " empty");
        if (text == "Unknown" && want(unknown))
          found(unknown, k, name + std::string(kIs[k]) + " still \"Unknown\"");
      }
    }
    return out;
  };
  // For 5 tags the halves are 0 to 1 and 2 to 4; for none, both are empty.
  const std::size_t half = count / 2;
  std::future<std::vector<Finding>> secondHalf =
      beside([&check, half, count] { return check(half, count); }, how);
  std::vector<Finding> checks = check(0, half);
  {
    std::vector<Finding> second = secondHalf.get();
    // Appended after the first half, the findings stay in ascending order of index, on which the
    // weaving below depends.
    checks.insert(checks.end(), std::make_move_iterator(second.begin()),
                  std::make_move_iterator(second.end()));
  }

  const std::vector<std::uint32_t> firstModel =
      repeatedModel.valid() ? repeatedModel.get()
                            : std::vector<std::uint32_t>();
  const std::vector<std::uint32_t> firstDcs =
      repeatedDcs.valid() ? repeatedDcs.get() : std::vector<std::uint32_t>();
  LintResult result;
  result.tags = count;
  // Nothing to weave in: the checks already stand in their final order.
  if (firstModel.empty() && firstDcs.empty()) {
    result.findings = std::move(checks);
    return result;
  }
  // A tag's findings: an empty model name, its duplicates, then the rest.
  std::size_t repeats = 0;
  // Each comparison adds 0 or 1, so this counts the duplicates to come and the reserve is exact.
  for (const std::vector<std::uint32_t>* first : {&firstModel, &firstDcs})
    for (std::uint32_t earlier : *first) repeats += earlier != kUnmatched;
  result.findings.reserve(checks.size() + repeats);
  std::size_t next = 0;
  auto repeated = [&](const std::vector<std::uint32_t>& first, std::size_t i,
                      FindingKind kind, std::size_t k, const char* what) {
    // first[i] is the index of an earlier tag with the same text, or kUnmatched. With first[7] =
    // 3, tag 7 gets a finding that points back to index 3, while tag 3 gets none from that pair.
    if (first.empty() || first[i] == kUnmatched) return;
    const std::string text = textOf(tags, i, kFields[k]);
    result.findings.push_back({kind, i, kFields[k], text, first[i],
                               what + quoted(text) + " (first at " +
                                   position(source, first[i]) + ")"});
  };
  // One pass with `next` as the cursor into `checks`. For a tag with a repeated model name and
  // empty units, the duplicate comes first, then the units.
  for (std::size_t i = 0; i < count; ++i) {
    if (next < checks.size() && checks[next].index == i &&
        checks[next].kind == FindingKind::kEmptyModelName)
      result.findings.push_back(std::move(checks[next++]));
    repeated(firstModel, i, FindingKind::kDuplicateModelName, 0,
             "duplicate model name ");
    repeated(firstDcs, i, FindingKind::kDuplicateDcsName, 1,
             "duplicate DCS name ");
    // Must use up what is left for tag i: a finding left behind would hold `next` at an index
    // already passed, and none after it would be reported.
    while (next < checks.size() && checks[next].index == i)
      result.findings.push_back(std::move(checks[next++]));
  }
  return result;
}

}  // namespace ruvo_review
