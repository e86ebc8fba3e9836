// Texts of every short length through OvRTArchive: the lengths where the
// copy between the archive's buffer and the caller's changes method, with
// bytes that sit at the edges of a word-wise NUL test, and a NUL at every
// place.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"

namespace {

constexpr std::size_t kLongest = 40;
constexpr std::uint64_t kFirstTextByte = 13 + 5;  // header, then kind + length
constexpr char kGuard = 0x5A;

// Texts of `length` bytes, none of them NUL.
struct Fill {
  const char* name;
  std::string (*make)(std::size_t length);
};

const Fill kFills[] = {
    {"varied",
     [](std::size_t length) {
       std::string s(length, '\0');
       for (std::size_t i = 0; i < length; ++i)
         s[i] = static_cast<char>(1 + (i * 37) % 255);
       return s;
     }},
    {"word-test edges",
     [](std::size_t length) {
       static const char kEdges[] = {'\x01', '\x80', '\xFF', '\x7F', '\x81'};
       std::string s(length, '\0');
       for (std::size_t i = 0; i < length; ++i) s[i] = kEdges[i % 5];
       return s;
     }},
};

std::string StoreTextThenInt(const std::string& text, int after) {
  std::ostringstream out;
  OvRTArchive archive(out);
  archive.WriteString(text.c_str());
  archive << after;
  archive.Flush();
  return out.str();
}

TEST(ShortTexts, EveryLengthRoundTripsWithinItsBuffer) {
  for (const Fill& fill : kFills) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      SCOPED_TRACE(std::string(fill.name) + ", " + std::to_string(length) +
                   " bytes");
      const std::string text = fill.make(length);
      const std::string bytes = StoreTextThenInt(text, 1234);
      ASSERT_EQ(bytes.size(), kFirstTextByte + length + 5);
      EXPECT_EQ(bytes.substr(kFirstTextByte, length), text);

      std::istringstream in(bytes);
      OvRTArchive archive(in);
      // Exactly the text and its NUL, with guard bytes after.
      std::vector<char> buffer(length + 1 + 16, kGuard);
      archive.ReadString(buffer.data(), static_cast<unsigned>(length + 1));
      EXPECT_EQ(std::string(buffer.data(), length), text);
      EXPECT_EQ(buffer[length], '\0');
      EXPECT_EQ(std::string(buffer.begin() + length + 1, buffer.end()),
                std::string(16, kGuard))
          << "bytes past the caller's buffer were written";
      int after = 0;
      archive >> after;
      EXPECT_EQ(after, 1234);
    }
  }
}

TEST(ShortTexts, NulAnywhereIsReportedWhereItIs) {
  for (const Fill& fill : kFills) {
    for (std::size_t length = 1; length <= kLongest; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        SCOPED_TRACE(std::string(fill.name) + ", " + std::to_string(length) +
                     " bytes, NUL at " + std::to_string(at));
        std::string bytes = StoreTextThenInt(fill.make(length), 0);
        bytes[kFirstTextByte + at] = '\0';
        std::istringstream in(bytes);
        OvRTArchive archive(in);
        char buffer[64];
        try {
          archive.ReadString(buffer, sizeof buffer);
          ADD_FAILURE() << "a text holding a NUL was read";
        } catch (const OvRTArchiveError& e) {
          EXPECT_EQ(e.GetOffset(), kFirstTextByte + at);
          EXPECT_EQ(std::string(e.what()),
                    "stored text holds a NUL byte at byte " +
                        std::to_string(kFirstTextByte + at));
        }
      }
    }
  }
}

}  // namespace
