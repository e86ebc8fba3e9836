// An output is refused when it is one of the inputs, however it is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh directory with two existing files of the same content, so equal content
// alone must not make two names one file.
class OutputOverInput : public testing::Test {
 protected:
  void SetUp() override {
    // The directory carries the running test's name, so different tests run at once in separate
    // processes do not delete each other's files.
    m_dir =
        fs::temp_directory_path() /
        ("ruvo_lists_files_" +
         std::string(
             testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run left behind if it ended before TearDown.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    std::ofstream(path("list.csv")) << "Model name,DCS name,Units\n";
    std::ofstream(path("other.csv")) << "Model name,DCS name,Units\n";
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string path(const char* name) const { return (m_dir / name).string(); }

  fs::path m_dir;
};

TEST_F(OutputOverInput, TheSameFileByAnyNameIsRefused) {
  std::vector<std::string> outputs = {path("list.csv"),
                                      (m_dir / "." / "list.csv").string()};
  // Links where the system makes them (Wine may not).
  std::error_code ec;
  // With an error_code the call reports failure instead of throwing, and a link that could not be
  // made is left out of the names tried.
  fs::create_hard_link(path("list.csv"), path("hard.csv"), ec);
  if (!ec) outputs.push_back(path("hard.csv"));
  fs::create_symlink(path("list.csv"), path("link.csv"), ec);
  if (!ec) outputs.push_back(path("link.csv"));
  for (const std::string& output : outputs) {
    try {
      // The matching input stands second, so a check that stopped at the first input would fail
      // here.
      ruvo_lists::refuseOutputOverInput(output,
                                        {path("other.csv"), path("list.csv")});
      ADD_FAILURE() << output << " taken";
    } catch (const ruvo_lists::DataError& error) {
      // The message repeats the output as the caller spelled it, but names the input by its own
      // path, which shows the user which file a link leads to.
      EXPECT_EQ(std::string(error.what()),
                output + ": cannot write it: it is the input " +
                    path("list.csv") +
                    ", which would be lost; give another output");
    }
  }
}

TEST_F(OutputOverInput, AnotherFileANewOneOrAStandardStreamIsNot) {
  const std::string inputs[] = {path("list.csv"), "-"};
  EXPECT_NO_THROW(ruvo_lists::refuseOutputOverInput(path("other.csv"),
                                                    {inputs[0], inputs[1]}));
  EXPECT_NO_THROW(ruvo_lists::refuseOutputOverInput(path("new.tags"),
                                                    {inputs[0], inputs[1]}));
  // "-" on both sides is accepted: reading one standard stream and writing another overwrites
  // nothing.
  EXPECT_NO_THROW(ruvo_lists::refuseOutputOverInput("-", {"-"}));
}

}  // namespace
