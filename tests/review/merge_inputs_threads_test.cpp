// readMergeInputs reads BASE, OURS and THEIRS on three threads, and
// mergeRows makes their records on three: run under ThreadSanitizer (label
// concurrency).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/merge_files.h"
#include "ruvo_review/row_merge.h"
#include "tag_sources.h"

namespace fs = std::filesystem;
using namespace ruvo_review;

namespace {

class ReadThree : public testing::Test {
 protected:
  void SetUp() override {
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
    ruvo_lists::TagSource ours = sourceOf("ours", {{"a", "A-1", "MW"}});
    ruvo_lists::storeTagArchive(path("ours.tags"), ours.tags);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(ReadThree, GivesWhatReadingEachGives) {
  for (int round = 0; round < 20; ++round) {
    MergeInput three[3];
    readMergeInputs(path("base.csv"), path("ours.tags"), path("theirs.csv"), {},
                    three);
    const char* names[3] = {"base.csv", "ours.tags", "theirs.csv"};
    for (int k = 0; k < 3; ++k) {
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
    readMergeInputs(path("base.csv"), path("absent.tags"), path("gone.csv"), {},
                    three);
    FAIL() << "read";
  } catch (const ruvo_lists::DataError& error) {
    EXPECT_NE(std::string(error.what()).find("absent.tags"), std::string::npos)
        << error.what();
  }
}

TEST_F(ReadThree, MergesListsRowByRowOnThreads) {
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
    EXPECT_EQ(out.str(),
              "Model name,DCS name,Units,Note\n"
              "a,A-1,MW,\"x, \"\"y\"\"\"\nb,B-1,bar,\nc,C-1,%,\n");
  }
}

}  // namespace
