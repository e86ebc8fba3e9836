/*
 * Runs lintTags over small lists built in memory and checks which faults it reports, for which tag
 * and in which order. Most tests flatten the findings to "index kind" strings through kindsOf, so
 * an expected list pins the order as well as the set. The second argument of lintTags holds the
 * kinds to leave out, and the third adds texts that count as no name.
 */
#include <gtest/gtest.h>

#include "ruvo_lists/errors.h"
#include "ruvo_review/lint.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

// Drops the message and firstIndex of each finding, so tests that care about those read
// lint.findings directly.
std::vector<std::string> kindsOf(const LintResult& lint) {
  std::vector<std::string> kinds;
  for (const Finding& f : lint.findings)
    kinds.push_back(std::to_string(f.index) + " " + findingKindName(f.kind));
  return kinds;
}

// Findings come out by tag, and within a tag by model name, DCS name, then units. Tag 3 shows it:
// empty model name, then the lone continuation byte \x9C as not UTF-8, then the trailing space of
// "kW ".
const TagRows kFaulty = {{"a", "", ""},
                         {"a", "Unknown", "Unknown"},
                         {" b", "X\x01", "kW"},
                         {"", "\x9C", "kW "}};

TEST(Lint, EveryKindByItsName) {
  ruvo_lists::TagSource source = sourceOf("list", kFaulty);
  EXPECT_EQ(kindsOf(lintTags(source)),
            (std::vector<std::string>{
                "0 empty-dcs-name", "0 empty-units", "1 duplicate-model-name",
                "1 unknown-dcs-name", "1 unknown-units", "2 stray-space",
                "2 control-character", "3 empty-model-name", "3 not-utf8",
                "3 stray-space"}));
}

TEST(Lint, IgnoresTheKindsNamed) {
  ruvo_lists::TagSource source = sourceOf("list", kFaulty);
  // Of the ten findings above four go: one empty-units, two stray-space and one not-utf8.
  const LintResult lint =
      lintTags(source, findingKindsNamed("empty-units,stray-space,not-utf8"));
  EXPECT_EQ(kindsOf(lint), (std::vector<std::string>{
                               "0 empty-dcs-name", "1 duplicate-model-name",
                               "1 unknown-dcs-name", "1 unknown-units",
                               "2 control-character", "3 empty-model-name"}));
  // Finding 1 is the repeated "a" of tag 1, which points back at tag 0.
  EXPECT_EQ(lint.findings[1].firstIndex, 0u);
}

// Names that name nothing are never duplicates; --placeholder adds one.
TEST(Lint, PlaceholdersAreNoDuplicates) {
  ruvo_lists::TagSource source =
      sourceOf("list", {{"Unknown", "<No Value>", "kW"},
                        {"Unknown", "<No Value>", "kW"},
                        {"n/a", "-", "kW"},
                        {"N/A", "-", "kW"},
                        {"TBD", "TBD", "kW"},
                        {"TBD", "TBD", "kW"}});
  // These are the kinds to ignore, which leaves the two duplicate kinds to be seen.
  const std::set<FindingKind> only = findingKindsNamed(
      "empty-model-name,not-utf8,stray-space,control-character,"
      "empty-dcs-name,empty-units,unknown-dcs-name,unknown-units,"
      "invisible-character");
  // Only the second "TBD" tag is reported, since the first use of a text is no duplicate.
  EXPECT_EQ(kindsOf(lintTags(source, only)),
            (std::vector<std::string>{"5 duplicate-model-name",
                                      "5 duplicate-dcs-name"}));
  Placeholders placeholders;
  placeholders.add("TBD");
  EXPECT_TRUE(lintTags(source, only, placeholders).clean());
}

// Every tag of a text points at its first, whatever the order, and a text
// repeated 10^4 times is found as any other.
TEST(Lint, DuplicatesPointAtTheFirstTag) {
  TagRows rows;
  // Seven model names in turn, first used by tags 0 to 6, so the first of tag k is k % 7: tag 9 is
  // "m2" and points at tag 2.
  for (int k = 0; k < 10000; ++k)
    rows.push_back({"m" + std::to_string(k % 7), "same", "kW"});
  rows.push_back({"last", "other", "kW"});
  ruvo_lists::TagSource source = sourceOf("list", rows);
  const LintResult lint = lintTags(source);
  std::size_t models = 0, dcs = 0;
  for (const Finding& f : lint.findings) {
    if (f.kind == FindingKind::kDuplicateModelName) {
      ++models;
      EXPECT_EQ(f.firstIndex, f.index % 7);
    } else if (f.kind == FindingKind::kDuplicateDcsName) {
      ++dcs;
      EXPECT_EQ(f.firstIndex, 0u);
    }
  }
  // The first use of each text is not counted: seven for the model names, one for "same".
  EXPECT_EQ(models, 10000u - 7);
  EXPECT_EQ(dcs, 10000u - 1);
  EXPECT_EQ(countsByKind(
                lint)[static_cast<std::size_t>(FindingKind::kDuplicateDcsName)],
            dcs);
}

// A right-to-left override makes "\u202E101-CIF" read as "FIC-101"; a
// zero-width space hides. C1 controls are control characters.
TEST(Lint, FlagsInvisibleCharacters) {
  // Tag 4 holds both sorts of character in one name and gets a finding for each; the degree sign
  // of tag 5 is ordinary text and gets none.
  ruvo_lists::TagSource source =
      sourceOf("list", {{"a", "\u202E101-CIF", "kW"},
                        {"b", "FI\u200B-2", "kW"},
                        {"c", "FI-3", "\xEF\xBB\xBFkW"},
                        {"d", "FI-4", "k\xC2\x85W"},
                        {"e", "FI-\xC2\x85\u2066", "kW"},
                        {"f", "FI-5", "\u00B0C"}});
  const LintResult lint = lintTags(source);
  EXPECT_EQ(kindsOf(lint),
            (std::vector<std::string>{
                "0 invisible-character", "1 invisible-character",
                "2 invisible-character", "3 control-character",
                "4 control-character", "4 invisible-character"}));
  // The message spells the character as an escape, so that a reader can see it.
  EXPECT_EQ(lint.findings[0].message,
            "the DCS name \"\\u202E101-CIF\" holds an invisible character "
            "(U+202E)");
  EXPECT_EQ(lint.findings[3].message,
            "the units \"k\\u0085W\" hold a control character (U+0085)");
  EXPECT_TRUE(lintTags(source, findingKindsNamed(
                                   "invisible-character,control-character"))
                  .clean());
}

TEST(Lint, RefusesAnUnknownKind) {
  // Names must match in full and in case, and an empty name is refused, also the one after a
  // trailing comma.
  for (const char* names : {"empty-unit", "", "empty-units,", "EMPTY-UNITS"})
    EXPECT_THROW(findingKindsNamed(names), ruvo_lists::UsageError) << names;
}

}  // namespace
