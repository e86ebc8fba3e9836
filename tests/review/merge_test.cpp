/*
 * Checks mergeTags, a three-way merge of tag lists: base is the common start, ours and theirs are
 * two edited copies. A change made on one side is taken, the same change on both is taken once,
 * and different changes to the same thing are listed as conflicts. Each table case gives the lists
 * and either the merged rows or the conflict lines, and one test body runs them all. The cases
 * cover texts, removals, additions, order, renames and repeated model names.
 */
#include <gtest/gtest.h>

#include "ruvo_review/merge.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

// The starting list of the cases that give no base of their own. To read such a case, compare its
// ours and theirs with these three rows: whatever differs is that side's edit.
const TagRows kBase = {
    {"feed", "FI-1", "m3/h"}, {"temp", "TI-2", "degC"}, {"level", "LI-3", "%"}};

// An aggregate filled by position: key and base come last because they have defaults, and a case
// that needs its own base must give the key first, as by_dcs_name does.
struct MergeCase {
  const char* name;
  TagRows ours, theirs;
  // Stays empty in a conflict case, where the test does not look at it.
  TagRows merged;                      // when it merges
  // Whole messages in the order mergeTags gives them; an empty list is what marks a case as one
  // that merges.
  std::vector<std::string> conflicts;  // else
  Key key = Key::kModel;
  // The cases with repeated model names replace this, since kBase has no name twice.
  TagRows base = kBase;
};

class MergeCases : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeCases, TakesOneSidedChangesAndStopsOnClashes) {
  const MergeCase& c = GetParam();
  ruvo_lists::TagSource base = sourceOf("base", c.base);
  ruvo_lists::TagSource ours = sourceOf("ours", c.ours);
  ruvo_lists::TagSource theirs = sourceOf("theirs", c.theirs);
  // Not const, since rowsOf takes the merged array by non-const reference.
  MergeResult result = mergeTags(base, ours, theirs, c.key);
  // Compared for merging cases too, so an unexpected conflict fails the case and its message is
  // shown.
  EXPECT_EQ(result.conflicts, c.conflicts);
  // The test asks for the expected conflicts, not the actual ones: if a merging case does report a
  // conflict, its merged rows are compared as well.
  if (c.conflicts.empty()) {
    EXPECT_EQ(rowsOf(result.merged), c.merged);
  }
}

// Texts are merged one by one: in different_texts_of_one_tag ours changes TI-2 to TI-7 and theirs
// degC to K, giving TI-7 with K. Removing a tag the other side left alone removes it; removing one
// the other side changed is a conflict. In the last two cases ours keeps just P-2. By DCS name,
// P-1 is removed and P-2 gets theirs' MW. By model name, ours' P-2 pairs with the first base pump,
// so the second counts as removed by ours and clashes with the MW.
INSTANTIATE_TEST_SUITE_P(
    Review, MergeCases,
    testing::Values(
        MergeCase{"different_tags",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-9", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-9", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {}},
        MergeCase{"different_texts_of_one_tag",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-7", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-7", "K"},
                   {"level", "LI-3", "%"}},
                  {}},
        MergeCase{"same_change_on_both",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {}},
        MergeCase{"one_text_changed_differently",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2",
                    "\xC2\xB0"
                    "C"},
                   {"level", "LI-3", "%"}},
                  {},
                  {"conflict: key \"temp\": ours units \"K\" , theirs units "
                   "\"\xC2\xB0"
                   "C\""}},
        MergeCase{"removed_on_one_side",
                  {{"feed", "FI-1", "m3/h"}, {"level", "LI-3", "%"}},
                  {{"feed", "FI-9", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-9", "m3/h"}, {"level", "LI-3", "%"}},
                  {}},
        MergeCase{"removed_against_changed",
                  {{"feed", "FI-1", "m3/h"}, {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-5", "degC"},
                   {"level", "LI-3", "%"}},
                  {},
                  {"conflict: key \"temp\": ours removed it , theirs DCS name "
                   "\"TI-5\""}},
        // Added on theirs: placed after the tag it follows there.
        MergeCase{"added_on_both_sides",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"press", "PI-5", "bar"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"press", "PI-5", "bar"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
                  {}},
        MergeCase{"one_tag_added_on_both",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
                  {}},
        MergeCase{"one_key_added_differently",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-8", "kg/h"}},
                  {},
                  {"conflict: key \"flow\": ours added DCS name \"FI-4\", "
                   "units \"kg/h\" , theirs added DCS name \"FI-8\", units "
                   "\"kg/h\""}},
        // Only theirs moved tags: their order, our texts.
        MergeCase{"moved_on_theirs",
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"level", "LI-3", "%"},
                   {"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"}},
                  {{"level", "LI-3", "%"},
                   {"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"}},
                  {}},
        MergeCase{"moved_differently",
                  {{"temp", "TI-2", "degC"},
                   {"feed", "FI-1", "m3/h"},
                   {"level", "LI-3", "%"}},
                  {{"level", "LI-3", "%"},
                   {"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"}},
                  {},
                  {"conflict: the order of the tags: ours moved tags , theirs "
                   "moved them differently"}},
        // A rename on one side and a new unit on the other are one tag.
        MergeCase{"renamed_and_changed",
                  {{"feed", "FI-1", "m3/h"},
                   {"temperature", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temperature", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {}},
        // Model names that repeat: by DCS name the removed tag and the
        // changed one are told apart (by model name they would clash).
        MergeCase{"by_dcs_name",
                  {{"pump", "P-2", "kW"}},
                  {{"pump", "P-1", "kW"}, {"pump", "P-2", "MW"}},
                  {{"pump", "P-2", "MW"}},
                  {},
                  Key::kDcs,
                  {{"pump", "P-1", "kW"}, {"pump", "P-2", "kW"}}},
        MergeCase{"by_model_name_where_names_repeat",
                  {{"pump", "P-2", "kW"}},
                  {{"pump", "P-1", "kW"}, {"pump", "P-2", "MW"}},
                  {},
                  {"conflict: key \"pump\": ours removed it , theirs units "
                   "\"MW\""},
                  Key::kModel,
                  {{"pump", "P-1", "kW"}, {"pump", "P-2", "kW"}}}),
    [](const testing::TestParamInfo<MergeCase>& info) {
      // The name ends the test's full name, as in
      // Review/MergeCases.TakesOneSidedChangesAndStopsOnClashes/moved_differently, which a test
      // filter can pick out.
      return std::string(info.param.name);
    });

}  // namespace
