#include "ruvo_fileio/write_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(::testing::TempDir()) /
               (std::string("ruvo_fileio_") + test->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string path(const char* name) const {
    return (m_folder / name).string();
  }

  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(m_folder))
      found.push_back(entry.path().filename().string());
    return found;
  }

  fs::path m_folder;
};

struct WriterFault {};

TEST_F(WriteFileTest, ReplacesAndCreatesWholeFilesByteForByte) {
  // Pieces of every size the buffer treats apart: small ones it gathers,
  // one just under and one over half its size, one larger than itself.
  std::string expected;
  const std::vector<std::size_t> sizes = {1,     7,      40000, 20000,
                                          32768, 200000, 3,     65536};
  for (std::size_t i = 0; i < sizes.size(); ++i)
    expected += std::string(sizes[i], static_cast<char>('a' + i));
  expected += std::string("\0\r\n\x1a", 4);  // binary, untouched
  const auto write = [&](std::ostream& out) {
    std::size_t at = 0;
    for (std::size_t size : sizes) {
      out.write(expected.data() + at, static_cast<std::streamsize>(size));
      at += size;
    }
    out << expected.substr(at);
  };

  put(path("old.bin"), "old bytes");
  ruvo_fileio::writeFile(path("old.bin"), write);
  ruvo_fileio::writeFile(path("new.bin"), write);
  EXPECT_EQ(bytesOf(path("old.bin")), expected);
  EXPECT_EQ(bytesOf(path("new.bin")), expected);
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(WriteFileTest, WhatTheWriterThrowsPropagatesAndKeepsTheOldFile) {
  put(path("kept.bin"), "old bytes");
  const auto write = [](std::ostream& out) {
    out << std::string(300000, 'x');  // past the buffer: some bytes went out
    throw WriterFault{};
  };
  EXPECT_THROW(ruvo_fileio::writeFile(path("kept.bin"), write), WriterFault);
  EXPECT_THROW(ruvo_fileio::writeFile(path("never.bin"), write), WriterFault);
  EXPECT_EQ(bytesOf(path("kept.bin")), "old bytes");
  EXPECT_EQ(names(), std::vector<std::string>{"kept.bin"});
}

TEST_F(WriteFileTest, RefusalsNameThePathTheCauseAndTheRemedy) {
  struct Case {
    std::string path;
    std::errc cause;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {m_folder.string(), std::errc::is_a_directory,
       "cannot write it: it is a directory"},
      {path("absent/x.bin"), std::errc::no_such_file_or_directory,
       "cannot write it: the folder \"" + path("absent") +
           "\" does not exist (No such file or directory); create it or "
           "write the file elsewhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ruvo_fileio::writeFile(c.path, [](std::ostream& out) { out << "x"; });
      ADD_FAILURE() << "not refused";
    } catch (const ruvo_fileio::FileError& error) {
      EXPECT_EQ(error.code(), std::make_error_code(c.cause));
      EXPECT_EQ(error.path(), c.path);
      EXPECT_EQ(error.problem(), c.problem);
      EXPECT_EQ(std::string(error.what()), c.path + ": " + c.problem);
    }
  }
  EXPECT_TRUE(names().empty());
}

// A device is written in place; a writer that ignores the stream's state
// still learns that the bytes did not go out.
TEST_F(WriteFileTest, AFullDeviceIsReportedEvenToAWriterThatIgnoresIt) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  bool threw = false;
  try {
    ruvo_fileio::writeFile("/dev/full", [&](std::ostream& out) {
      out << std::string(100000, 'x');  // the stream catches the throw
      threw = out.bad();
    });
    ADD_FAILURE() << "not refused";
  } catch (const ruvo_fileio::FileError& error) {
    EXPECT_EQ(error.code(),
              std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(error.problem(),
              "cannot write it: the disk is full (No space left on device); "
              "free some space and try again");
  }
  EXPECT_TRUE(threw);
}

}  // namespace
