// The archive header's signature against text mode: bytes converted as a
// Windows text-mode stream converts them are refused when the loading
// archive opens, with a message that names text mode and the remedy, and
// other damage to the signature is told apart from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "tag_texts.h"

namespace {

const std::string kSignature("\x89RVTA\r\n\x1A\n", 9);
const std::string kVersion1("\x01\x00\x00\x00", 4);

// What a Windows text-mode write makes of `bytes`: every LF becomes CR LF.
std::string AsStoredInTextMode(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What a Windows text-mode read makes of `bytes`: CR LF becomes LF, and a
// Ctrl-Z ends the data.
std::string AsLoadedInTextMode(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      continue;
    }
    out += bytes[i];
  }
  return out;
}

// The error the loading archive's constructor throws on `bytes`, or a
// failure when it opens.
OvRTArchiveError OpenError(const std::string& bytes) {
  std::istringstream in(bytes);
  try {
    OvRTArchive archive(in);
  } catch (const OvRTArchiveError& e) {
    return e;
  }
  ADD_FAILURE() << "the archive opened";
  return OvRTArchiveError("opened", 0);
}

const char kStoredInTextMode[] =
    "archive stored in text mode: its LF bytes became CR LF (store archives "
    "through streams opened with std::ios::binary)";
const char kLoadedInTextMode[] =
    "archive read in text mode: its CR LF bytes became LF (open the stream "
    "with std::ios::binary)";
const char kEndedAtCtrlZ[] =
    "archive read in text mode: the data ends at its Ctrl-Z byte (open the "
    "stream with std::ios::binary)";

TEST(ArchiveTextMode, SignatureDamageIsNamed) {
  const struct {
    const char* name;
    std::string bytes;
    std::string message;  // without " at byte N"
    std::uint64_t offset;
  } cases[] = {
      {"empty", "", "end of data while reading the archive header", 0},
      {"cut in the name", kSignature.substr(0, 4),
       "end of data while reading the archive header", 4},
      {"cut after the CR", kSignature.substr(0, 6),
       "end of data while reading the archive header", 6},
      {"cut after the Ctrl-Z", kSignature.substr(0, 8),
       "end of data while reading the archive header", 8},
      {"cut in the version", kSignature + kVersion1.substr(0, 3),
       "end of data while reading the archive header", 12},
      {"the bare name with another version",
       std::string("RVTA\x02\x00\x00\x00", 8), "not an archive (bad magic)", 0},
      {"another first byte", "X" + kSignature.substr(1) + kVersion1,
       "not an archive (bad magic)", 0},
      {"another name", "\x89RVTB\r\n\x1A\n" + kVersion1,
       "not an archive (bad magic)", 0},
      {"high bit cleared", "\x09" + kSignature.substr(1) + kVersion1,
       "archive copied in text mode: its first byte lost its high bit (copy "
       "the file as binary)",
       0},
      {"stored in text mode", AsStoredInTextMode(kSignature + kVersion1),
       kStoredInTextMode, 6},
      {"read in text mode", AsLoadedInTextMode(kSignature + kVersion1),
       kLoadedInTextMode, 5},
      {"read in text mode that does not stop at Ctrl-Z",
       "\x89RVTA\n\x1A\n" + kVersion1, kLoadedInTextMode, 5},
      {"stored and read in text mode",
       AsLoadedInTextMode(AsStoredInTextMode(kSignature + kVersion1)),
       kEndedAtCtrlZ, 7},
      {"LF made CR LF where CR LF already was",
       "\x89RVTA\r\n\x1A\r\n" + kVersion1,
       "archive header damaged as text mode damages it: its line-end bytes "
       "were changed (open the stream with std::ios::binary)",
       8},
      {"LF made CR", "\x89RVTA\r\r\x1A\r" + kVersion1,
       "archive header damaged as text mode damages it: its line-end bytes "
       "were changed (open the stream with std::ios::binary)",
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OvRTArchiveError e = OpenError(c.bytes);
    EXPECT_EQ(std::string(e.what()),
              c.message + " at byte " + std::to_string(c.offset));
    EXPECT_EQ(e.GetOffset(), c.offset);
  }
}

TEST(ArchiveTextMode, TagArchivesConvertedAsWindowsDoesAreRefused) {
  // Counts of 10 and 26 put LF and Ctrl-Z bytes among the items too.
  for (int count : {0, 10, 26}) {
    SCOPED_TRACE(std::to_string(count) + " tags");
    OvTagArray tags;
    tags.SetTagCount(count);
    for (int i = 0; i < count; ++i) tags[i].SetModelName("line\nend");
    const std::string bytes = ruvo_test::StoredBytes(tags);
    ASSERT_EQ(bytes.compare(0, kSignature.size(), kSignature), 0);

    const struct {
      const char* name;
      std::string bytes;
      const char* message;
      std::uint64_t offset;
    } cases[] = {
        {"stored in text mode", AsStoredInTextMode(bytes), kStoredInTextMode,
         6},
        {"read in text mode", AsLoadedInTextMode(bytes), kLoadedInTextMode, 5},
        {"stored and read in text mode",
         AsLoadedInTextMode(AsStoredInTextMode(bytes)), kEndedAtCtrlZ, 7},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const OvRTArchiveError e = OpenError(c.bytes);
      EXPECT_EQ(std::string(e.what()), std::string(c.message) + " at byte " +
                                           std::to_string(c.offset));
    }
  }
}

}  // namespace
