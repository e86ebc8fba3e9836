// A merge reads archives as views into their bytes: whatever the bytes,
// it must give exactly the tags, or the refusal, of the archive's loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/merge_files.h"
#include "tag_sources.h"

namespace fs = std::filesystem;
using namespace ruvo_review;

namespace {

// Lowest byte first, whatever the machine's own order: 258 gives the bytes 02 01 00 00.
std::string u32(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}
// A text is the letter S, its length in four bytes, then its bytes with no terminator, so "b"
// takes six bytes.
std::string text(const std::string& t) {
  return "S" + u32(static_cast<std::uint32_t>(t.size())) + t;
}
// A negative value is written as its two's complement bits, so -1 is four FF bytes.
std::string integer(std::int32_t v) {
  return "I" + u32(static_cast<std::uint32_t>(v));
}
// The length 9 is given by hand and must match the literal if that is edited.
const std::string kHeader = std::string("\x89RVTA\r\n\x1A\n", 9) + u32(1);

// A count of -2 stands for the true number of rows. Any other value is written as it is, -1
// included, so a case can claim a count that its rows don't bear out.
std::string archive(const TagRows& rows, std::int32_t version = 1,
                    std::int32_t count = -2,
                    const std::string& header = kHeader) {
  std::string out =
      header + text("<StartTagArray>") + integer(version) +
      integer(count == -2 ? static_cast<std::int32_t>(rows.size()) : count);
  for (const auto& row : rows)
    for (const std::string& t : row) out += text(t);
  return out + text("<EndTagArray>");
}

// The tags as rows, or the refusal's message.
struct Read {
  // Stays empty when the read is refused, as rows are set only after the whole read succeeds.
  TagRows rows;
  std::string error;
  bool operator==(const Read& other) const {
    return rows == other.rows && error == other.error;
  }
};

TEST(MergeInputs, ReadArchivesAsTheLoaderDoes) {
  const std::string long1023(1023, 'x'), long1024(1024, 'x');
  const TagRows two = {{"feed", "FI-1", "m3/h"}, {"temp", "", "degC"}};
  std::string withNul = archive({{"a", "b", "c"}});
  // Swaps six bytes for six, so nothing after them shifts. The explicit length 1 is needed,
  // because "\0" alone would make an empty string.
  withNul.replace(withNul.find(text("b")), 6, text(std::string("\0", 1)));
  const struct {
    const char* name;
    // No case says whether its bytes are sound: the loader's answer is the expected one.
    std::string bytes;
  } cases[] = {
      {"sound", archive(two)},
      {"first_release_header", archive(two, 1, -2, "RVTA" + u32(1))},
      {"old_layout_version", archive(two, -3)},
      {"no_tags", archive({})},
      {"bytes_after", archive(two) + "trailing"},
      {"longest_text", archive({{long1023, "", ""}})},
      {"text_too_long", archive({{long1024, "", ""}})},
      {"text_with_nul", withNul},
      {"cut_short", archive(two).substr(0, archive(two).size() - 3)},
      {"count_beyond_the_bytes", archive(two, 1, 1 << 30)},
      {"negative_count", archive(two, 1, -1)},
      {"newer_layout", archive(two, 2)},
      {"marker_in_other_case", "x" + archive(two).substr(1)},
      {"start_marker_case", kHeader + text("<starttagarray>") + integer(1) +
                                integer(0) + text("<EndTagArray>")},
      {"no_end_marker", archive(two).substr(0, archive(two).size() - 18)},
      {"integer_for_a_text", kHeader + text("<StartTagArray>") + integer(1) +
                                 integer(1) + integer(5) + text("b") +
                                 text("c") + text("<EndTagArray>")},
  };
  // The hash of the working directory keeps test runs from different build folders out of each
  // other's files.
  const fs::path folder = fs::temp_directory_path() /
                          ("ruvo_merge_inputs_" +
                           std::to_string(fs::hash_value(fs::current_path())));
  fs::create_directories(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / "in.tags").string();
    // Binary mode keeps the line ends in the header as they are, and the temporary stream closes
    // at the end of the statement, so the file is complete before it is read.
    std::ofstream(path, std::ios::binary) << c.bytes;
    Read expected, got;
    try {
      // Takes the bytes from memory but the same path as the merge below, so that the two messages
      // can be compared word for word.
      ruvo_lists::LoadedArchive loaded =
          ruvo_lists::loadTagArchive(path, c.bytes);
      expected.rows = rowsOf(loaded.tags);
    } catch (const ruvo_lists::DataError& error) {
      // Only DataError counts as a refusal; another exception from either reader fails the test.
      expected.error = error.what();
    }
    try {
      MergeInput input;
      readMergeInput(path, {}, input);
      got.rows = rowsOf(input.records);
      // A sound archive is viewed in place, not loaded into tags.
      EXPECT_EQ(input.tags.GetTagCount(), 0);
    } catch (const ruvo_lists::DataError& error) {
      got.error = error.what();
    }
    EXPECT_EQ(got.rows, expected.rows);
    EXPECT_EQ(got.error, expected.error);
  }
  fs::remove_all(folder);
}

}  // namespace
