// readBoth reads OLD and NEW on two threads, releaseBoth frees them on two:
// run under ThreadSanitizer (label concurrency).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ruvo_lists/errors.h"
#include "ruvo_review/inputs.h"
#include "tag_sources.h"

namespace fs = std::filesystem;

namespace {

class ReadBoth : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name and a hash of the working directory go into the folder name, so the two
    // tests, and runs from different directories, do not delete each other's files.
    folder_ = fs::temp_directory_path() /
              (std::string("ruvo_read_both_") +
               testing::UnitTest::GetInstance()->current_test_info()->name() +
               "_" + std::to_string(fs::hash_value(fs::current_path())));
    // A run that was cut short may have left files here; the absent_ cases need a folder with just
    // the two files written below.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The ofstream is a temporary that closes the file at the end of the statement, before a test
    // opens it.
    std::ofstream(path("old.csv")) << "Model name,DCS name,Units\n"
                                   << "a,A-1,kW\nb,B-1,bar\n";
    std::ofstream(path("new.csv")) << "Model name,DCS name,Units\n"
                                   << "b,B-1,bar\na,A-2,kW\nc,C-1,%\n";
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(ReadBoth, GivesWhatReadingEachGives) {
  // Thread timing can differ from round to round, so the comparison is repeated.
  for (int round = 0; round < 20; ++round) {
    auto both = ruvo_review::readBoth(path("old.csv"), path("new.csv"), {});
    ruvo_lists::TagSource old = ruvo_lists::readTagSource(path("old.csv"), {});
    ruvo_lists::TagSource now = ruvo_lists::readTagSource(path("new.csv"), {});
    EXPECT_EQ(rowsOf(both.first.tags), rowsOf(old.tags));
    EXPECT_EQ(rowsOf(both.second.tags), rowsOf(now.tags));
    EXPECT_EQ(both.second.lines, now.lines);
    EXPECT_EQ(both.first.name, path("old.csv"));
    ruvo_review::releaseBoth(both.first, both.second);
    // releaseBoth empties the two sources in place, so their counts can still be read afterwards.
    EXPECT_EQ(both.first.tags.GetTagCount(), 0);
    EXPECT_EQ(both.second.tags.GetTagCount(), 0);
  }
}

// Whichever fails, the error is OLD's when both do, and the thread reading
// NEW is done before readBoth throws.
TEST_F(ReadBoth, ReportsOldsFailureFirst) {
  // named is the file the message must mention; in the last case both are absent and OLD's must be
  // the one.
  const struct {
    const char* old;
    const char* now;
    const char* named;
  } cases[] = {{"absent_old.csv", "new.csv", "absent_old.csv"},
               {"old.csv", "absent_new.csv", "absent_new.csv"},
               {"absent_old.csv", "absent_new.csv", "absent_old.csv"}};
  for (const auto& c : cases) {
    try {
      ruvo_review::readBoth(path(c.old), path(c.now), {});
      // Reached only when readBoth returns. ADD_FAILURE does not end the test, so the remaining
      // cases still run.
      ADD_FAILURE() << c.old << ", " << c.now << ": no error";
    } catch (const ruvo_lists::DataError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
