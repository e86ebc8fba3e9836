#include <gtest/gtest.h>

#include "ruvo_review/merge.h"
#include "tag_sources.h"

using namespace ruvo_review;

namespace {

// The starting list of the cases that give no base of their own. To read such a case, compare its
// ours and theirs with these three rows: whatever differs is that side's edit.
const TagRows kBase = {
    {"feed", "FI-1", "m3/h"}, {"temp", "TI-2", "degC"}, {"level", "LI-3", "%"}};

struct MergeCase {
  const char* name;
  TagRows ours, theirs;
  TagRows merged;  // every clean change, the favoured side at conflicts
  std::vector<std::string> conflicts;
  Key key = Key::kModel;
  TagRows base = kBase;
  Favor favor = Favor::kNone;
};

class MergeCases : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeCases, TakesOneSidedChangesAndListsClashes) {
  const MergeCase& c = GetParam();
  ruvo_lists::TagSource base = sourceOf("base", c.base);
  ruvo_lists::TagSource ours = sourceOf("ours", c.ours);
  ruvo_lists::TagSource theirs = sourceOf("theirs", c.theirs);
  MergeResult result = mergeTags(base, ours, theirs, c.key, c.favor);
  std::vector<std::string> lines;
  for (const MergeConflict& conflict : result.conflicts)
    lines.push_back(conflict.line);
  EXPECT_EQ(lines, c.conflicts);
  EXPECT_EQ(rowsOf(result.merged), c.merged);
}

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
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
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
                  {{"feed", "FI-1", "m3/h"}, {"level", "LI-3", "%"}},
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
        // Both added after one tag: ours' first, then theirs', whichever
        // side's order leads.
        MergeCase{"added_at_one_place_on_both_sides",
                  {{"feed", "FI-1", "m3/h"},
                   {"flow", "FI-4", "kg/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"press", "PI-5", "bar"},
                   {"pump", "P-6", "rpm"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"flow", "FI-4", "kg/h"},
                   {"press", "PI-5", "bar"},
                   {"pump", "P-6", "rpm"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {}},
        MergeCase{"added_at_one_place_where_theirs_moved_tags",
                  {{"feed", "FI-1", "m3/h"},
                   {"flow", "FI-4", "kg/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"press", "PI-5", "bar"},
                   {"level", "LI-3", "%"},
                   {"temp", "TI-2", "degC"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"flow", "FI-4", "kg/h"},
                   {"press", "PI-5", "bar"},
                   {"level", "LI-3", "%"},
                   {"temp", "TI-2", "degC"}},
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
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"flow", "FI-4", "kg/h"}},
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
                  {{"temp", "TI-2", "degC"},
                   {"feed", "FI-1", "m3/h"},
                   {"level", "LI-3", "%"}},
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
        // Model names that repeat: told apart by their other texts too.
        MergeCase{"by_model_name_where_names_repeat",
                  {{"pump", "P-2", "kW"}},
                  {{"pump", "P-1", "kW"}, {"pump", "P-2", "MW"}},
                  {{"pump", "P-2", "MW"}},
                  {},
                  Key::kModel,
                  {{"pump", "P-1", "kW"}, {"pump", "P-2", "kW"}}},
        // Each side removed another tag of one key: both are gone
        // (matched occurrence by occurrence, X,D2 would have stayed).
        MergeCase{"repeated_key_removed_on_each_side",
                  {{"X", "D2", "b"}},
                  {{"X", "D1", "a"}},
                  {},
                  {},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D2", "b"}}},
        // The DCS name "Unknown" shared as a key: tags told apart by the
        // model name, one changed, one removed.
        MergeCase{"placeholder_key_told_apart",
                  {{"a", "Unknown", "w"}, {"b", "Unknown", "v"}},
                  {{"a", "Unknown", "u"}},
                  {{"a", "Unknown", "w"}},
                  {},
                  Key::kDcs,
                  {{"a", "Unknown", "u"}, {"b", "Unknown", "v"}}},
        // Tags of other texts added under "Unknown" on each side are other
        // tags: both kept (ours' first, as adds at one place are).
        MergeCase{"placeholder_key_added_on_both_sides",
                  {{"U1", "Unknown", "a"}, {"N1", "Unknown", "n"}},
                  {{"U1", "Unknown", "a"}, {"N2", "Unknown", "m"}},
                  {{"U1", "Unknown", "a"},
                   {"N1", "Unknown", "n"},
                   {"N2", "Unknown", "m"}},
                  {},
                  Key::kDcs,
                  {{"U1", "Unknown", "a"}}},
        // Ours changed both texts of one of X's tags: taken for removed
        // and added, harmless while theirs leaves that tag alone...
        MergeCase{"repeated_key_changed_past_telling",
                  {{"X", "D3", "c"}, {"X", "D2", "b"}},
                  {{"X", "D1", "a"}, {"X", "D2", "z"}},
                  {{"X", "D3", "c"}, {"X", "D2", "z"}},
                  {},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D2", "b"}}},
        // ...and a conflict when theirs changed it.
        MergeCase{"repeated_key_changed_past_telling_and_changed",
                  {{"X", "D3", "c"}, {"X", "D2", "b"}},
                  {{"X", "D1", "z"}, {"X", "D2", "b"}},
                  {{"X", "D3", "c"}, {"X", "D2", "b"}},
                  {"conflict: key \"X\": ours removed it or changed it past "
                   "telling (its key repeats) , theirs units \"z\""},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D2", "b"}}},
        // Settled for theirs, ours' unmatched tag of the key (maybe the
        // same tag) does not stay beside it.
        MergeCase{"repeated_key_changed_past_telling_for_theirs",
                  {{"X", "D3", "c"}, {"X", "D2", "b"}},
                  {{"X", "D1", "z"}, {"X", "D2", "b"}},
                  {{"X", "D1", "z"}, {"X", "D2", "b"}},
                  {"conflict: key \"X\": ours removed it or changed it past "
                   "telling (its key repeats) , theirs units \"z\"",
                   "conflict: key \"X\": ours added DCS name \"D3\", units "
                   "\"c\" , theirs kept it"},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D2", "b"}},
                  Favor::kTheirs},
        // Ours changed both texts of one of X's tags, theirs removed that
        // tag: taken for removed on both, ours' change would stay and
        // theirs' removal be lost. A conflict, ours' texts kept...
        MergeCase{"repeated_key_changed_past_telling_and_removed",
                  {{"X", "D9", "z"}, {"X", "D2", "b"}},
                  {{"X", "D2", "b"}},
                  {{"X", "D9", "z"}, {"X", "D2", "b"}},
                  {"conflict: key \"X\": ours removed it or changed it past "
                   "telling (its key repeats) , theirs removed it"},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D2", "b"}}},
        // ...settled for theirs, the tag is gone...
        MergeCase{"repeated_key_changed_past_telling_and_removed_for_theirs",
                  {{"X", "D9", "z"}, {"X", "D2", "b"}},
                  {{"X", "D2", "b"}},
                  {{"X", "D2", "b"}},
                  {"conflict: key \"X\": ours removed it or changed it past "
                   "telling (its key repeats) , theirs removed it"},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D2", "b"}},
                  Favor::kTheirs},
        // ...and where theirs changed it past telling, ours' removal stands
        // (ours' texts at a conflict). A rename within the placeholder key
        // of --key dcs is such a change.
        MergeCase{"repeated_key_removed_and_changed_past_telling",
                  {{"b", "Unknown", "v"}},
                  {{"a2", "Unknown", "u"}, {"b", "Unknown", "v"}},
                  {{"b", "Unknown", "v"}},
                  {"conflict: key \"Unknown\": ours removed it , theirs "
                   "removed it or changed it past telling (its key repeats)"},
                  Key::kDcs,
                  {{"a", "Unknown", "u"}, {"b", "Unknown", "v"}}},
        // Two tags of one key with one DCS name: matched by it only when
        // it is one tag's on each side. (Theirs' added tag follows tags
        // that ours no longer has: it goes after ours' own at the start.)
        MergeCase{"repeated_key_and_identity",
                  {{"X", "D1", "c"}, {"X", "D1", "d"}},
                  {{"X", "D1", "a"}, {"X", "D1", "b"}, {"Y", "D9", "y"}},
                  {{"X", "D1", "c"}, {"X", "D1", "d"}, {"Y", "D9", "y"}},
                  {},
                  Key::kModel,
                  {{"X", "D1", "a"}, {"X", "D1", "b"}}},
        // A rename to a key that the other side added.
        MergeCase{"renamed_onto_an_added_key",
                  {{"feed", "FI-1", "m3/h"},
                   {"temperature", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"temperature", "TI-9", "K"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temperature", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {"conflict: key \"temperature\": ours renamed \"temp\" to "
                   "it , theirs added DCS name \"TI-9\", units \"K\""}},
        MergeCase{"renamed_onto_an_added_key_for_theirs",
                  {{"feed", "FI-1", "m3/h"},
                   {"temperature", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"temperature", "TI-9", "K"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"level", "LI-3", "%"},
                   {"temperature", "TI-9", "K"}},
                  {"conflict: key \"temperature\": ours renamed \"temp\" to "
                   "it , theirs added DCS name \"TI-9\", units \"K\""},
                  Key::kModel,
                  kBase,
                  Favor::kTheirs},
        // Two tags renamed to one key, one on each side.
        MergeCase{"renamed_to_one_key_on_both",
                  {{"feed", "FI-1", "m3/h"},
                   {"x", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"},
                   {"x", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"x", "TI-2", "degC"},
                   {"level", "LI-3", "%"}},
                  {"conflict: key \"x\": ours renamed \"temp\" to it , theirs "
                   "renamed \"level\" to it"}},
        // Clean changes of both sides beside a clash settled each way.
        MergeCase{"clash_for_theirs_beside_clean_changes",
                  {{"feed", "FI-7", "m3/h"},
                   {"temp", "TI-2", "K"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degF"},
                   {"level", "LI-9", "%"}},
                  {{"feed", "FI-7", "m3/h"},
                   {"temp", "TI-2", "degF"},
                   {"level", "LI-9", "%"}},
                  {"conflict: key \"temp\": ours units \"K\" , theirs units "
                   "\"degF\""},
                  Key::kModel,
                  kBase,
                  Favor::kTheirs},
        MergeCase{"removed_against_changed_for_theirs",
                  {{"feed", "FI-1", "m3/h"}, {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-5", "degC"},
                   {"level", "LI-3", "%"}},
                  {{"feed", "FI-1", "m3/h"},
                   {"temp", "TI-5", "degC"},
                   {"level", "LI-3", "%"}},
                  {"conflict: key \"temp\": ours removed it , theirs DCS name "
                   "\"TI-5\""},
                  Key::kModel,
                  kBase,
                  Favor::kTheirs},
        MergeCase{"moved_differently_for_theirs",
                  {{"temp", "TI-2", "degC"},
                   {"feed", "FI-1", "m3/h"},
                   {"level", "LI-3", "%"}},
                  {{"level", "LI-3", "%"},
                   {"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"}},
                  {{"level", "LI-3", "%"},
                   {"feed", "FI-1", "m3/h"},
                   {"temp", "TI-2", "degC"}},
                  {"conflict: the order of the tags: ours moved tags , theirs "
                   "moved them differently"},
                  Key::kModel,
                  kBase,
                  Favor::kTheirs}),
    [](const testing::TestParamInfo<MergeCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace

namespace {

// Enough tags that the merge's look-ahead and guesses along the base come
// into play: both sides change texts of one tag and of others around it.
TEST(MergeTags, ManyTagsMergeEveryChange) {
  TagRows base, ours, theirs, merged;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    base.push_back({"tag" + n, "D-" + n, "u" + std::to_string(i % 7)});
  }
  ours = theirs = merged = base;
  for (int i : {5, 40, 41, 150, 299}) {
    ours[static_cast<std::size_t>(i)][1] = "ours-" + std::to_string(i);
    merged[static_cast<std::size_t>(i)][1] =
        ours[static_cast<std::size_t>(i)][1];
  }
  for (int i : {5, 17, 41, 200}) {
    theirs[static_cast<std::size_t>(i)][2] = "theirs";
    merged[static_cast<std::size_t>(i)][2] = "theirs";
  }
  // Ours removes a tag and changes the next, whose key is then found by
  // its hash rather than along the base.
  ours[101][1] = merged[101][1] = "ours-101";
  theirs[101][2] = merged[101][2] = "theirs";
  ours.erase(ours.begin() + 100);
  merged.erase(merged.begin() + 100);
  ruvo_lists::TagSource b = sourceOf("base", base), o = sourceOf("ours", ours),
                        t = sourceOf("theirs", theirs);
  MergeResult result = mergeTags(b, o, t, Key::kModel);
  EXPECT_TRUE(result.clean());
  EXPECT_EQ(rowsOf(result.merged), merged);
}

}  // namespace
