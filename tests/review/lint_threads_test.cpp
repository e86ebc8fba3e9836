// lintTags hashes each name on a thread of its own and checks the two
// halves of the list on two, for a list of 20,000 tags or more: run under
// ThreadSanitizer (label concurrency).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ruvo_review/lint.h"
#include "tag_sources.h"

namespace {

// The findings in order, whatever thread found them: each duplicate names
// the first tag of its text, as a map of first indices says.
TEST(LintThreads, FindsWhatOneThreadWould) {
  TagRows rows;
  for (int i = 0; i < 25000; ++i)
    rows.push_back({"m" + std::to_string(i % 1500),
                    "D" + std::to_string(i % 700), i % 3 ? "kW" : ""});
  ruvo_lists::TagSource source = sourceOf("list", rows);
  const ruvo_review::LintResult lint = ruvo_review::lintTags(source);
  std::vector<std::string> expected;
  std::map<std::string, std::size_t> firstModel, firstDcs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto model = firstModel.emplace(rows[i][0], i);
    if (!model.second)
      expected.push_back(std::to_string(i) + " model " +
                         std::to_string(model.first->second));
    const auto dcs = firstDcs.emplace(rows[i][1], i);
    if (!dcs.second)
      expected.push_back(std::to_string(i) + " dcs " +
                         std::to_string(dcs.first->second));
    if (rows[i][2].empty()) expected.push_back(std::to_string(i) + " units");
  }
  std::vector<std::string> got;
  for (const ruvo_review::Finding& f : lint.findings)
    got.push_back(
        std::to_string(f.index) +
        (f.kind == ruvo_review::FindingKind::kDuplicateModelName ? " model "
         : f.kind == ruvo_review::FindingKind::kDuplicateDcsName ? " dcs "
                                                                 : " units") +
        (f.firstIndex == ruvo_review::kNoIndex ? ""
                                               : std::to_string(f.firstIndex)));
  EXPECT_EQ(got, expected);
}

}  // namespace
