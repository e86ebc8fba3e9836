/*
 * Checks lintTags on one small faulty list: the kinds it reports for each tag and their order, the
 * skipping of ignored kinds, and the parsing of a comma-separated list of kind names.
 */
#include <gtest/gtest.h>

#include "ruvo_lists/errors.h"
#include "ruvo_review/lint.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

std::vector<std::string> kindsOf(const LintResult& lint) {
  std::vector<std::string> kinds;
  for (const Finding& f : lint.findings)
    kinds.push_back(std::to_string(f.index) + " " + findingKindName(f.kind));
  return kinds;
}

// Tag 1 repeats the model name of tag 0. The byte 9C alone is a UTF-8 continuation byte without a
// lead byte, so tag 3 is not valid UTF-8; its stray space is the one after kW.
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
  const LintResult lint =
      lintTags(source, findingKindsNamed("empty-units,stray-space,not-utf8"));
  EXPECT_EQ(kindsOf(lint), (std::vector<std::string>{
                               "0 empty-dcs-name", "1 duplicate-model-name",
                               "1 unknown-dcs-name", "1 unknown-units",
                               "2 control-character", "3 empty-model-name"}));
  // Finding 1 is the duplicate at tag 1; firstIndex points back to tag 0, where the name first
  // stands.
  EXPECT_EQ(lint.findings[1].firstIndex, 0u);
}

TEST(Lint, RefusesAnUnknownKind) {
  // An empty name is refused, alone or after a trailing comma, and case matters.
  for (const char* names : {"empty-unit", "", "empty-units,", "EMPTY-UNITS"})
    EXPECT_THROW(findingKindsNamed(names), ruvo_lists::UsageError) << names;
}

}  // namespace
