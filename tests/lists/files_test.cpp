// An output is refused when it is one of the inputs, however it is named;
// an archive's stored tag count is read without loading it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_archive.h"

namespace fs = std::filesystem;

namespace {

// Checks two things against real files in a temporary directory: which outputs are refused because
// writing them would destroy an input, and what tag count is read from whole, cut or foreign
// files. The fixture makes a fresh directory with two small lists before each test and removes it
// afterwards. The tests add links or archives of their own there, so they depend on SetUp having
// run but not on each other.
class OutputOverInput : public testing::Test {
 protected:
  void SetUp() override {
    m_dir =
        fs::temp_directory_path() /
        ("ruvo_lists_files_" +
         std::string(
             testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown left behind. An old hard.csv would make
    // create_hard_link fail, and the test would then silently skip that name.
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
  // Joining "." does not normalize the path, so the second string differs from the first though
  // both reach one file.
  std::vector<std::string> outputs = {path("list.csv"),
                                      (m_dir / "." / "list.csv").string()};
  // Links where the system makes them (Wine may not).
  std::error_code ec;
  fs::create_hard_link(path("list.csv"), path("hard.csv"), ec);
  if (!ec) outputs.push_back(path("hard.csv"));
  fs::create_symlink(path("list.csv"), path("link.csv"), ec);
  if (!ec) outputs.push_back(path("link.csv"));
  for (const std::string& output : outputs) {
    try {
      // The match stands second among the inputs, so a check that looked only at the first would
      // let the output through.
      ruvo_lists::refuseOutputOverInput(output,
                                        {path("other.csv"), path("list.csv")});
      ADD_FAILURE() << output << " taken";
    } catch (const ruvo_lists::DataError& error) {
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
  // Here "-" is both input and output, yet equal names are no clash, since no file would be
  // overwritten.
  EXPECT_NO_THROW(ruvo_lists::refuseOutputOverInput("-", {"-"}));
}

// The count an archive's tag array begins with, read without loading it:
// from either header, from an archive cut short after it; never a guess.
TEST_F(OutputOverInput, TheStoredTagCountIsReadFromTheArraysStart) {
  OvTagArray tags;
  tags.SetTagCount(2);
  ruvo_lists::storeTagArchive(path("two.tags"), tags);
  std::ifstream in(path("two.tags"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  auto write = [this](const char* name, const std::string& content) {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  };
  // The explicit length 8 keeps the zero bytes of the old header. substr(13) drops today's 13-byte
  // header, and the items after it are the same in both.
  const std::string firstRelease =
      std::string("RVTA\x01\0\0\0", 8) + bytes.substr(13);
  EXPECT_EQ(ruvo_lists::storedTagCount(path("two.tags")), 2);
  EXPECT_EQ(ruvo_lists::storedTagCount(write("old.tags", firstRelease)), 2);
  // The count ends with byte 43 of the file, so 43 bytes suffice, while the 42 of short.tags below
  // must give no count.
  EXPECT_EQ(ruvo_lists::storedTagCount(write("cut.tags", bytes.substr(0, 43))),
            2);
  for (const std::string& none :
       {write("short.tags", bytes.substr(0, 42)), path("list.csv"),
        path("absent.tags"), std::string("-")})
    EXPECT_EQ(ruvo_lists::storedTagCount(none), std::nullopt) << none;
}

}  // namespace
