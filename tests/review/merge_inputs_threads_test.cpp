// readMergeInputs reads BASE, OURS and THEIRS on three threads, mergeRows
// makes their records on three, and the merge of records matches the two
// sides and the base's ranges on several: run under ThreadSanitizer (label
// concurrency).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/merge_files.h"
#include "ruvo_review/row_merge.h"
#include "tag_sources.h"

namespace fs = std::filesystem;
using namespace ruvo_review;

namespace {

// Gives each test a folder of its own with base and theirs as CSV and ours as a tag archive, so
// one call of readMergeInputs has two formats to read at the same time.
class ReadThree : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps tests that run as separate processes apart, and the hash of the
    // working directory does so for two build folders. The path is the same on the next run, so
    // whatever a killed run left behind has to go before the folder is made.
    folder_ = fs::temp_directory_path() /
              (std::string("ruvo_read_three_") +
               testing::UnitTest::GetInstance()->current_test_info()->name() +
               "_" + std::to_string(fs::hash_value(fs::current_path())));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(path("base.csv"), std::ios::binary)
        << "Model name,DCS name,Units\n"
        << "a,A-1,kW\nb,B-1,bar\n";
    std::ofstream(path("theirs.csv"), std::ios::binary)
        << "Model name,DCS name,Units\n"
        << "b,B-1,bar\na,A-2,kW\nc,C-1,%\n";
    // Ours changes the units of a and lacks b, while theirs puts b first, turns A-1 into A-2 and
    // adds c. The three inputs differ from one another, so a result stored in the wrong place
    // would show.
    ruvo_lists::TagSource ours = sourceOf("ours", {{"a", "A-1", "MW"}});
    ruvo_lists::storeTagArchive(path("ours.tags"), ours.tags);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(ReadThree, GivesWhatReadingEachGives) {
  // A race need not show in a single run, so the threaded read is repeated and compared each time.
  for (int round = 0; round < 20; ++round) {
    MergeInput three[3];
    readMergeInputs(path("base.csv"), path("ours.tags"), path("theirs.csv"), {},
                    three);
    const char* names[3] = {"base.csv", "ours.tags", "theirs.csv"};
    for (int k = 0; k < 3; ++k) {
      // Reading the file by itself gives the rows to expect, and a fresh MergeInput carries
      // nothing over from the file before.
      MergeInput alone;
      readMergeInput(path(names[k]), {}, alone);
      EXPECT_EQ(rowsOf(three[k].records), rowsOf(alone.records));
      EXPECT_EQ(three[k].list, alone.list);
      EXPECT_EQ(three[k].name, alone.name);
    }
  }
}

TEST_F(ReadThree, TheFirstFailureInOrderIsThrown) {
  MergeInput three[3];
  try {
    // The base can be read, but ours and theirs are both absent. Whichever thread fails first, the
    // error must name ours, which comes before theirs in the arguments.
    readMergeInputs(path("base.csv"), path("absent.tags"), path("gone.csv"), {},
                    three);
    FAIL() << "read";
  } catch (const ruvo_lists::DataError& error) {
    EXPECT_NE(std::string(error.what()).find("absent.tags"), std::string::npos)
        << error.what();
  }
}

TEST_F(ReadThree, MergesListsRowByRowOnThreads) {
  // Ours changes a's units from kW to MW; theirs puts quotes around the y in a's note and adds c.
  // Each stream is a temporary that closes at the end of its statement, so the file is complete
  // before it is read.
  std::ofstream(path("ours.csv"), std::ios::binary)
      << "Model name,DCS name,Units,Note\n"
      << "a,A-1,MW,\"x, y\"\nb,B-1,bar,\n";
  std::ofstream(path("base4.csv"), std::ios::binary)
      << "Model name,DCS name,Units,Note\n"
      << "a,A-1,kW,\"x, y\"\nb,B-1,bar,\n";
  std::ofstream(path("theirs4.csv"), std::ios::binary)
      << "Model name,DCS name,Units,Note\n"
      << "a,A-1,kW,\"x, \"\"y\"\"\"\n"
      << "b,B-1,bar,\nc,C-1,%,\n";
  for (int round = 0; round < 20; ++round) {
    MergeInput three[3];
    readMergeInputs(path("base4.csv"), path("ours.csv"), path("theirs4.csv"),
                    {}, three);
    const RowMerge rows =
        mergeRows(three[0], three[1], three[2], Key::kModel, Favor::kNone);
    EXPECT_TRUE(rows.merge.clean());
    std::ostringstream out;
    writeMergedRows(out, rows, three[1]);
    // Row a carries both sides' changes, and its note is quoted again because it holds a comma and
    // quotes.
    EXPECT_EQ(out.str(),
              "Model name,DCS name,Units,Note\n"
              "a,A-1,MW,\"x, \"\"y\"\"\"\nb,B-1,bar,\nc,C-1,%,\n");
  }
}

}  // namespace

// Enough tags that the base's records are merged in ranges on several
// threads: the conflicts still come in the base's order, each once, and
// every clean change lands, whichever range its tag fell in.
TEST(MergeOnThreads, ConflictsComeInTheBasesOrder) {
  constexpr int kTags = 300000;
  TagRows base;
  for (int i = 0; i < kTags; ++i) {
    const std::string n = std::to_string(i);
    base.push_back({"tag" + n, "D-" + n, "kW"});
  }
  TagRows ours = base, theirs = base, merged = base;
  std::vector<std::string> clashes;
  for (int i = 0; i < kTags; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (i % 7919 == 11) {  // both change the units: a conflict, ours' kept
      // No side is favoured in the call below, so the merged list keeps ours' text at a clash.
      ours[at][2] = merged[at][2] = "MW";
      theirs[at][2] = "W";
      clashes.push_back(base[at][0]);
    } else if (i % 1000 == 3) {  // one side each: both land
      ours[at][1] = merged[at][1] = "ours-" + std::to_string(i);
      theirs[at][2] = merged[at][2] = "bar";
    }
  }
  ruvo_lists::TagSource b = sourceOf("base", base), o = sourceOf("ours", ours),
                        t = sourceOf("theirs", theirs);
  const MergeResult result = mergeTags(b, o, t, Key::kModel);
  std::vector<std::string> said;
  for (const MergeConflict& c : result.conflicts) {
    EXPECT_EQ(c.kind, ConflictKind::kChanged) << c.line;
    said.push_back(c.key);
  }
  // The clashes were gathered in rising order of the base (tags 11, 7930, 15849 and so on), so
  // this comparison catches a conflict that is missing, doubled or out of place.
  EXPECT_EQ(said, clashes);
  OvTagArray tags = result.merged;
  EXPECT_EQ(rowsOf(tags), merged);
}
