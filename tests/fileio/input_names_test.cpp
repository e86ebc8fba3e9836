// The list library's readers take names as the file writer does: a name
// that can name no file is refused in words that say so, never read as
// another file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_archive.h"
#include "scratch.h"

namespace fs = std::filesystem;

namespace {

TEST(InputNames, ANameThatNamesNoFileIsRefusedAsSuch) {
  const fs::path folder = fs::path(ruvo_test::scratchName("ruvo_input_names"));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // What a name cut at its NUL would read.
  std::ofstream(folder / "victim", std::ios::binary) << "victim's bytes";
  const std::string victim = (folder / "victim").string();
  const std::string withNul = victim + std::string(1, '\0') + ".tsv";
  struct Case {
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {withNul, victim + "\\0.tsv: cannot open it: the name holds a NUL byte, "
                         "which no file name can hold"},
      {"", "\"\": cannot open it: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (int reader = 0; reader < 2; ++reader) {
      try {
        if (reader == 0)
          ruvo_lists::readInput(c.path);
        else
          ruvo_lists::loadTagArchiveFile(c.path);
        ADD_FAILURE() << "read";
      } catch (const ruvo_lists::DataError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
      }
    }
  }
  fs::remove_all(folder);
}

}  // namespace
