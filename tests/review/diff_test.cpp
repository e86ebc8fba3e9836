#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "ruvo_lists/errors.h"
#include "ruvo_review/diff.h"
#include "ruvo_review/reports.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

// The change list as text lines: "kind key old new field old-text new-text".
std::vector<std::string> rowsOf(const DiffResult& diff) {
  // Rows keep the order of diff.changes, so comparing the vectors checks the order of the changes
  // as well as their content.
  std::vector<std::string> rows;
  // A removed tag has no new index and an added tag no old one; kNoIndex prints as a dash, as in
  // "removed a 0 - units [kW] []".
  auto index = [](std::size_t i) {
    return i == kNoIndex ? std::string("-") : std::to_string(i);
  };
  // A moved row is about no single text, so its field is kNone and prints as a dash with empty
  // brackets: "moved a 0 2 - [] []".
  for (const Change& c : diff.changes)
    rows.push_back(std::string(kindName(c.kind)) + " " + c.key + " " +
                   index(c.oldIndex) + " " + index(c.newIndex) + " " +
                   (c.field == TagField::kNone ? "-" : fieldName(c.field)) +
                   " [" + c.oldText + "] [" + c.newText + "]");
  return rows;
}

// alsoMoved stands last because it is no category of its own: it counts tags that are already in
// another count and moved as well.
std::string summaryOf(const DiffResult& diff) {
  const DiffSummary& s = diff.summary;
  std::ostringstream out;
  out << s.removed << " removed " << s.added << " added " << s.renamed
      << " renamed " << s.changed << " changed " << s.moved << " moved "
      << s.unchanged << " unchanged " << s.alsoMoved << " also";
  return out.str();
}

// rows and summary must match the format of rowsOf and summaryOf to the character, so a change to
// either function means rewriting the table.
struct DiffCase {
  const char* name;
  TagRows before, after;
  Key key;
  std::vector<std::string> rows;
  std::string summary;
};

class DiffCases : public testing::TestWithParam<DiffCase> {};

TEST_P(DiffCases, GivesTheChangesAndCountsEachTagOnce) {
  const DiffCase& c = GetParam();
  ruvo_lists::TagSource before = sourceOf("old", c.before);
  ruvo_lists::TagSource after = sourceOf("new", c.after);
  const DiffResult diff = diffTags(before, after, c.key);
  EXPECT_EQ(rowsOf(diff), c.rows);
  EXPECT_EQ(summaryOf(diff), c.summary);
}

// In repeated_model_names_by_dcs the two kept tags go from index 1 and 2 to 0 and 1 yet count as
// unchanged: a move is a changed order among the paired tags, not a changed index. So moved_only
// reports just a, since b and c keep their order. By model name, repeated names pair in list
// order: in repeated_model_names_by_model the first pumps pair up as a changed DCS name, and the
// second old pump is left over as removed.
INSTANTIATE_TEST_SUITE_P(
    Review, DiffCases,
    testing::Values(
        DiffCase{"renamed_model",
                 {{"a", "FI-1", "kW"}, {"b", "FI-2", "kW"}},
                 {{"a", "FI-1", "kW"}, {"b2", "FI-2", "kW"}},
                 Key::kModel,
                 {"renamed b2 1 1 model name [b] [b2]"},
                 "0 removed 0 added 1 renamed 0 changed 0 moved 1 unchanged "
                 "0 also"},
        // A DCS name that says nothing ties no tags together.
        DiffCase{
            "no_rename_through_unknown",
            {{"a", "Unknown", "kW"}},
            {{"b", "Unknown", "kW"}},
            Key::kModel,
            {"removed a 0 - DCS name [Unknown] []",
             "removed a 0 - units [kW] []", "added b - 0 DCS name [] [Unknown]",
             "added b - 0 units [] [kW]"},
            "1 removed 1 added 0 renamed 0 changed 0 moved 0 unchanged "
            "0 also"},
        // Renamed and its units changed: removed and added.
        DiffCase{
            "no_rename_when_units_change_too",
            {{"a", "FI-1", "kW"}},
            {{"b", "FI-1", "MW"}},
            Key::kModel,
            {"removed a 0 - DCS name [FI-1] []", "removed a 0 - units [kW] []",
             "added b - 0 DCS name [] [FI-1]", "added b - 0 units [] [MW]"},
            "1 removed 1 added 0 renamed 0 changed 0 moved 0 unchanged "
            "0 also"},
        DiffCase{"renamed_dcs",
                 {{"feed", "FI-1", "kW"}},
                 {{"feed", "FI-9", "kW"}},
                 Key::kDcs,
                 {"renamed FI-9 0 0 DCS name [FI-1] [FI-9]"},
                 "0 removed 0 added 1 renamed 0 changed 0 moved 0 unchanged "
                 "0 also"},
        // Model names built from descriptions repeat; the DCS name tells
        // the deleted tag, where matching by model name would see changes.
        DiffCase{"repeated_model_names_by_dcs",
                 {{"pump", "1HS-1051", "-"},
                  {"pump", "2HS-1081", "-"},
                  {"pump", "3HS-1090", "-"}},
                 {{"pump", "2HS-1081", "-"}, {"pump", "3HS-1090", "-"}},
                 Key::kDcs,
                 {"removed 1HS-1051 0 - model name [pump] []",
                  "removed 1HS-1051 0 - units [-] []"},
                 "1 removed 0 added 0 renamed 0 changed 0 moved 2 unchanged "
                 "0 also"},
        DiffCase{"repeated_model_names_by_model",
                 {{"pump", "1HS-1051", "-"}, {"pump", "2HS-1081", "-"}},
                 {{"pump", "2HS-1081", "-"}},
                 Key::kModel,
                 {"removed pump 1 - DCS name [2HS-1081] []",
                  "removed pump 1 - units [-] []",
                  "changed pump 0 0 DCS name [1HS-1051] [2HS-1081]"},
                 "1 removed 0 added 0 renamed 1 changed 0 moved 0 unchanged "
                 "0 also"},
        // A changed tag that moved is counted as changed, and has its
        // moved row.
        DiffCase{"changed_and_moved",
                 {{"a", "A", "1"}, {"b", "B", "1"}, {"c", "C", "1"}},
                 {{"c", "C", "2"}, {"a", "A", "1"}, {"b", "B", "1"}},
                 Key::kModel,
                 {"changed c 2 0 units [1] [2]", "moved c 2 0 - [] []"},
                 "0 removed 0 added 0 renamed 1 changed 0 moved 2 unchanged "
                 "1 also"},
        DiffCase{"moved_only",
                 {{"a", "A", "1"}, {"b", "B", "1"}, {"c", "C", "1"}},
                 {{"b", "B", "1"}, {"c", "C", "1"}, {"a", "A", "1"}},
                 Key::kModel,
                 {"moved a 0 2 - [] []"},
                 "0 removed 0 added 0 renamed 0 changed 1 moved 2 unchanged "
                 "0 also"},
        DiffCase{"same",
                 {{"a", "A", "1"}},
                 {{"a", "A", "1"}},
                 Key::kModel,
                 {},
                 "0 removed 0 added 0 renamed 0 changed 0 moved 1 unchanged "
                 "0 also"}),
    [](const testing::TestParamInfo<DiffCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
      // within the suite.
      return std::string(info.param.name);
    });

// Whatever the two sides, each tag falls in one category of the summary.
TEST(Diff, SummaryAddsUpToEachSide) {
  // The fixed seed gives the same 200 rounds on each run, so a failure can be repeated.
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    auto rows = [&random] {
      // The size is 0 to 11, which lets empty lists in.
      TagRows made(random() % 12);
      // With six model names, a list of seven or more tags must repeat one; with four DCS names,
      // five tags are enough.
      for (auto& row : made)
        row = {std::string(1, static_cast<char>('a' + random() % 6)),
               std::string(1, static_cast<char>('A' + random() % 4)),
               std::string(1, static_cast<char>('0' + random() % 2))};
      return made;
    };
    ruvo_lists::TagSource before = sourceOf("old", rows());
    ruvo_lists::TagSource after = sourceOf("new", rows());
    for (Key key : {Key::kModel, Key::kDcs}) {
      const DiffSummary s = diffTags(before, after, key).summary;
      // alsoMoved is not added: such a tag is already counted, as c is in changed_and_moved, and
      // would be counted twice.
      EXPECT_EQ(s.removed + s.renamed + s.changed + s.moved + s.unchanged,
                s.oldTags);
      EXPECT_EQ(s.added + s.renamed + s.changed + s.moved + s.unchanged,
                s.newTags);
    }
  }
}

TEST(Diff, TextReportNamesTheRenameAndTheKey) {
  // By DCS name P-1 pairs with P-1. P-2 and P-7 are left over, and as their model name and units
  // agree they form a rename.
  ruvo_lists::TagSource before =
      sourceOf("old", {{"pump", "P-1", "kW"}, {"pump", "P-2", "kW"}});
  ruvo_lists::TagSource after =
      sourceOf("new", {{"pump", "P-1", "kW"}, {"pump", "P-7", "kW"}});
  std::ostringstream out;
  writeDiffText(out, diffTags(before, after, Key::kDcs), before, after);
  EXPECT_EQ(out.str(),
            "renamed \"P-2\" \u2192 \"P-7\" (index 1)\n"
            "old \u2192 new: 0 removed, 0 added, 1 renamed, 0 changed, 0 "
            "moved, 1 unchanged\n");
}

// An HMI export writes "<No Value>" for every tag it knows no name of: a
// removed tag and an unrelated added one that both have it are not one
// tag renamed. A real shared name still makes the rename.
TEST(Diff, NoRenameThroughAPlaceholder) {
  Placeholders placeholders;
  placeholders.add("TBD");
  for (const char* other : {"", "Unknown", "unknown", "<No Value>",
                            "<no value>", "-", "n/a", "N/A", "TBD", "FI-1"}) {
    ruvo_lists::TagSource before = sourceOf("old", {{"a", other, other}});
    ruvo_lists::TagSource after = sourceOf("new", {{"b", other, other}});
    const DiffSummary s =
        diffTags(before, after, Key::kModel, placeholders).summary;
    const bool real = std::string(other) == "FI-1";
    EXPECT_EQ(s.renamed, real ? 1u : 0u) << other;
    EXPECT_EQ(s.removed + s.added, real ? 0u : 2u) << other;
  }
  // Without the --placeholder, "TBD" is a name like any other.
  ruvo_lists::TagSource before = sourceOf("old", {{"a", "TBD", "kW"}});
  ruvo_lists::TagSource after = sourceOf("new", {{"b", "TBD", "kW"}});
  EXPECT_EQ(diffTags(before, after, Key::kModel).summary.renamed, 1u);
}

// With --key dcs, every tag of a list not yet mapped has the DCS name
// "Unknown": that key tells no tag from another. Such tags are matched by
// their model name, so one tag added among them is one tag added, not a
// change of every "Unknown" tag after it; an unrelated pair is no change.
TEST(Diff, AKeyThatNamesNothingMatchesByTheOtherName) {
  TagRows old, now;
  for (int k = 0; k < 5; ++k)
    old.push_back({"t" + std::to_string(k), "Unknown", "kW"});
  now = old;
  now.insert(now.begin() + 1, {"new", "Unknown", "kW"});
  now[4][2] = "MW";                      // t3, now at 4
  now[5][1] = "<No Value>";              // t4: its DCS name still nothing
  now.push_back({"t9", "FIC-9", "kW"});  // unrelated to any
  old.push_back({"t8", "Unknown", "kW"});
  old.push_back({"t9", "Unknown", "kW"});  // renamed: mapped to FIC-9
  ruvo_lists::TagSource before = sourceOf("old", old);
  ruvo_lists::TagSource after = sourceOf("new", now);
  const DiffResult diff = diffTags(before, after, Key::kDcs);
  EXPECT_EQ(rowsOf(diff),
            (std::vector<std::string>{
                "removed Unknown 5 - model name [t8] []",
                "removed Unknown 5 - units [kW] []",
                "added Unknown - 1 model name [] [new]",
                "added Unknown - 1 units [] [kW]",
                "renamed <No Value> 4 5 DCS name [Unknown] [<No Value>]",
                "renamed FIC-9 6 6 DCS name [Unknown] [FIC-9]",
                "changed Unknown 3 4 units [kW] [MW]",
            }));
  EXPECT_TRUE(diff.repeats.empty());
  // One "Unknown" each side, unrelated tags: removed and added.
  ruvo_lists::TagSource a = sourceOf("old", {{"a", "Unknown", "kW"}});
  ruvo_lists::TagSource b = sourceOf("new", {{"b", "Unknown", "kW"}});
  const DiffSummary s = diffTags(a, b, Key::kDcs).summary;
  EXPECT_EQ(s.removed + s.added, 2u);
  EXPECT_EQ(s.changed + s.renamed, 0u);
  // Tags that name nothing by either name are told apart by nothing else:
  // matched in order, as before.
  ruvo_lists::TagSource c =
      sourceOf("old", {{"", "Unknown", "kW"}, {"", "Unknown", "MW"}});
  ruvo_lists::TagSource d =
      sourceOf("new", {{"", "Unknown", "kW"}, {"", "Unknown", "MW"}});
  EXPECT_TRUE(diffTags(c, d, Key::kDcs).same());
}

// Thousands of keys repeated: one note line naming the first few, so the
// changes are not buried; --quiet gives the summary alone.
TEST(Diff, TextReportFoldsTheNotesOnRepeatedKeys) {
  TagRows rows;
  for (int k = 0; k < 3000; ++k) {
    const std::string key = "k" + std::to_string(k);
    rows.push_back({key, "A", "1"});
    rows.push_back({key, "B", "1"});
  }
  ruvo_lists::TagSource before = sourceOf("old", rows);
  ruvo_lists::TagSource after = sourceOf("new", rows);
  const DiffResult diff = diffTags(before, after, Key::kModel);
  std::ostringstream out;
  writeDiffText(out, diff, before, after);
  EXPECT_EQ(out.str(),
            "note: 3000 model names are there more than once; their tags are "
            "matched in order: \"k0\" (2 in old, 2 in new), \"k1\" (2 in "
            "old, 2 in new), \"k2\" (2 in old, 2 in new) and 2997 more\n"
            "old \u2192 new: the same 6000 tags\n");
  std::ostringstream quiet;
  ReportOptions options;
  options.quiet = true;
  writeDiffText(quiet, diff, before, after, options);
  EXPECT_EQ(quiet.str(), "old \u2192 new: the same 6000 tags\n");
}

TEST(Diff, KeyNames) {
  EXPECT_EQ(keyNamed("model"), Key::kModel);
  EXPECT_EQ(keyNamed("dcs"), Key::kDcs);
  // Units are a field of a tag but not a key to pair by, so the name is refused.
  EXPECT_THROW(keyNamed("units"), ruvo_lists::UsageError);
}

}  // namespace
