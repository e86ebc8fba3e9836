#include "ruvo_fileio/write_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scratch.h"

namespace fs = std::filesystem;

namespace {

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(
        ruvo_test::scratchName(std::string("ruvo_fileio_") + test->name()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // The UTF-8 text of `name` (UTF-8 too) in the test's folder.
  std::string path(const std::string& name) const {
    return (m_folder / fs::u8path(name)).u8string();
  }

  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(fs::u8path(path), std::ios::binary) << bytes;
  }
  static std::string bytesOf(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(m_folder))
      found.push_back(entry.path().filename().u8string());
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

// A name relative to the working folder, bare or below a folder, as git's
// merge driver passes one: both a new file and one replaced.
TEST_F(WriteFileTest, NamesRelativeToTheWorkingFolder) {
  const fs::path working = fs::current_path();
  fs::current_path(m_folder);
  fs::create_directory("sub");
  put("old.bin", "old");
  put("sub/old.bin", "old");
  const auto write = [](std::ostream& out) { out << "new"; };
  for (const char* name :
       {"old.bin", "sub/old.bin", "new.bin", "sub/new.bin"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(ruvo_fileio::writeFile(name, write));
    EXPECT_EQ(bytesOf(name), "new");
  }
  fs::current_path(working);
  EXPECT_EQ(names().size(), 3u);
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
  put(path("plain"), "old bytes");
  struct Case {
    std::string path;
    std::errc cause;
    std::string problem;
    std::string shown;  // the path as what() shows it, where not itself
  };
  const std::string folder = m_folder.u8string();
  const std::vector<Case> cases = {
      {folder, std::errc::is_a_directory, "cannot write it: it is a directory",
       ""},
      {folder + "/", std::errc::is_a_directory,
       "cannot write it: it is a directory", ""},
      {path("absent/x.bin"), std::errc::no_such_file_or_directory,
       "cannot write it: the folder \"" + path("absent") +
           "\" does not exist (No such file or directory); create it or "
           "write the file elsewhere",
       ""},
      // The system would take the name up to the NUL: "victim".
      {path("victim") + std::string(1, '\0') + ".bin",
       std::errc::invalid_argument,
       "cannot write it: the name holds a NUL byte, which no file name can "
       "hold (Invalid argument); remove it",
       path("victim") + "\\0.bin"},
      {"", std::errc::no_such_file_or_directory,
       "cannot write it: the name is empty (No such file or directory); name "
       "a file",
       "\"\""},
      {path("plain") + "/", std::errc::not_a_directory,
       "cannot write it: a part of its path is not a folder (Not a "
       "directory); check the path",
       ""},
      {path("absent") + "/", std::errc::is_a_directory,
       "cannot write it: the name ends in a separator, so it names a folder "
       "(Is a directory); name a file",
       ""},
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
      EXPECT_EQ(std::string(error.what()),
                (c.shown.empty() ? c.path : c.shown) + ": " + c.problem);
    }
  }
  EXPECT_EQ(names(), std::vector<std::string>{"plain"});
  EXPECT_EQ(bytesOf(path("plain")), "old bytes");
}

// Names are UTF-8 on every platform: on Windows too the file on the disk
// carries the characters given, not their bytes read in the ANSI code page.
TEST_F(WriteFileTest, NamesAreUtf8) {
  const std::string name = "caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x93\x88.tags";
  put(path(name), "old bytes");
  ruvo_fileio::writeFile(path(name), [](std::ostream& out) { out << "new"; });
  ruvo_fileio::writeFile(path("new " + name),
                         [](std::ostream& out) { out << "fresh"; });
  std::vector<std::string> found = names();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{name, "new " + name}));
  EXPECT_EQ(bytesOf(path(name)), "new");
  EXPECT_EQ(bytesOf(path("new " + name)), "fresh");
}

// A device is written in place. A writer that ignores the stream's state
// still learns that the bytes did not go out, and one that throws when it
// finds the stream bad (as the list writer does, with words that cannot
// know why) is told the cause, whether its bytes went out while it wrote
// (past the buffer) or only at the end.
TEST_F(WriteFileTest, AFullDeviceIsReportedWhateverTheWriterDoes) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  struct Case {
    const char* writer;
    std::size_t size;
    bool throws;
  };
  const std::vector<Case> cases = {
      {"ignores it", 100000, false},
      {"throws, large", 100000, true},
      {"throws, small", 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    bool bad = false;
    try {
      ruvo_fileio::writeFile("/dev/full", [&](std::ostream& out) {
        out << std::string(c.size, 'x');  // the stream catches the throw
        bad = out.bad();
        if (c.throws && bad) throw std::runtime_error("the write failed");
      });
      ADD_FAILURE() << "not refused";
    } catch (const ruvo_fileio::FileError& error) {
      EXPECT_EQ(error.code(),
                std::make_error_code(std::errc::no_space_on_device));
      EXPECT_EQ(error.problem(),
                "cannot write it: the disk is full (No space left on device); "
                "free some space and try again");
    }
    EXPECT_EQ(bad, c.size > 65536);
  }
}

}  // namespace
