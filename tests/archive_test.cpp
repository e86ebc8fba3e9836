// Tests of OvRTArchive on its own: the byte format, error reporting and
// behaviour over failing, truncated and seekable streams.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OvRTArchive.h"
#include "failing_stream.h"
#include "scratch.h"
#include "unsized_stream.h"

namespace {

using ruvo_test::FailingInBuf;
using ruvo_test::FailingOutBuf;
using ruvo_test::Failure;

// The archive buffers 64 KiB; several sizes below sit around that.
constexpr std::size_t kArchiveBuffer = 64 * 1024;

// The header's signature and version; the first item starts at kH.
const std::string kSignature("\x89RVTA\r\n\x1A\n", 9);
// Nine signature bytes and four version bytes. Expected offsets below are written as kH plus a
// distance, so they count from the archive's first byte.
constexpr std::uint64_t kH = 13;

// Shifts instead of copying memory, so the expected bytes do not depend on the host's byte order:
// 0x01020304 gives 04 03 02 01.
std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Header() { return kSignature + Le32(1); }

// Kind, length and text without a NUL after it: "ab" takes 1 + 4 + 2 = 7 bytes. The length comes
// from size(), so a text with a NUL inside can be built for the damage tests, which the archive's
// own writer would not produce.
std::string TextItem(const std::string& text) {
  return "S" + Le32(static_cast<std::uint32_t>(text.size())) + text;
}

// Five bytes for any value. The cast to unsigned is defined for negative numbers and gives their
// two's complement, so -2 becomes FE FF FF FF.
std::string IntItem(int v) { return "I" + Le32(static_cast<std::uint32_t>(v)); }

// A text of `size` bytes with no NUL, varied so misplaced bytes show.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // The remainder lies in 0 to 254, so adding 1 rules out NUL. The i * 7 term alone repeats
    // after 255 bytes; i / 251 shifts it from block to block, so a chunk copied 255 bytes out of
    // place still differs.
    s[i] = static_cast<char>(1 + (i * 7 + i / 251) % 255);
  }
  return s;
}

// One stored item: a text or an integer. Implicit constructors keep the
// item lists below short.
struct Item {
  Item(int v) : value(v) {}
  Item(std::string t) : is_text(true), text(std::move(t)) {}
  // An item list such as {"a", 0} needs this constructor, since the language allows only one
  // user-defined conversion for each element, not one to std::string and another to Item.
  Item(const char* t) : Item(std::string(t)) {}
  bool is_text = false;
  std::string text;
  int value = 0;
};

// Builds the expected bytes without using OvRTArchive, so comparing Store with Encode checks the
// writer against an independent statement of the format.
std::string Encode(const std::vector<Item>& items) {
  std::string bytes = Header();
  for (const Item& item : items) {
    bytes += item.is_text ? TextItem(item.text) : IntItem(item.value);
  }
  return bytes;
}

void StoreItems(OvRTArchive& archive, const std::vector<Item>& items) {
  for (const Item& item : items) {
    if (item.is_text) {
      // Only a pointer is passed, so the text ends at its first NUL. Items given to this function
      // must hold none, or the result will not match Encode.
      archive.WriteString(item.text.c_str());
    } else {
      archive << item.value;
    }
  }
}

std::string Store(const std::vector<Item>& items) {
  std::ostringstream out;
  OvRTArchive archive(out);
  StoreItems(archive, items);
  // The archive is still alive when out.str() is read below, so its destructor's flush would come
  // too late for the returned bytes.
  archive.Flush();
  return out.str();
}

// Loads items and checks each against `items`, counting in `*loaded` those
// read before an exception (which propagates).
void LoadAndExpect(OvRTArchive& archive, const std::vector<Item>& items,
                   std::size_t* loaded = nullptr) {
  // Must exceed the longest text in the item lists by at least one byte for the NUL; the longest
  // has 200000 bytes.
  std::vector<char> buffer(300000);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    if (items[i].is_text) {
      const char* got = archive.ReadString(
          buffer.data(), static_cast<unsigned>(buffer.size()));
      EXPECT_EQ(got, buffer.data());
      EXPECT_EQ(std::string(got), items[i].text);
    } else {
      int value = 0;
      archive >> value;
      EXPECT_EQ(value, items[i].value);
    }
    // Set only after the item has been read, so when a load throws, the count covers whole items
    // and leaves out the one that failed.
    if (loaded) *loaded = i + 1;
  }
}

// The message must contain `needle` and also end with the offset, for instance " at byte 13", and
// GetOffset must report the same number, so text and value cannot drift apart.
void ExpectError(const OvRTArchiveError& e, const std::string& needle,
                 std::uint64_t offset) {
  const std::string what = e.what();
  EXPECT_NE(what.find(needle), std::string::npos)
      << "message: " << what << "\nexpected to contain: " << needle;
  const std::string tail = " at byte " + std::to_string(offset);
  // The size is compared first because the subtraction is unsigned: with a message shorter than
  // the tail it would wrap, and compare would throw std::out_of_range instead of reporting a
  // mismatch.
  EXPECT_TRUE(what.size() >= tail.size() &&
              what.compare(what.size() - tail.size(), tail.size(), tail) == 0)
      << "message: " << what << "\nexpected to end with: " << tail;
  EXPECT_EQ(e.GetOffset(), offset);
}

// Runs `op`, which must throw; checks the error and that the archive keeps
// its message as the last error. Returns the message.
std::string ExpectThrows(OvRTArchive& archive, const std::function<void()>& op,
                         const std::string& needle, std::uint64_t offset) {
  // Only OvRTArchiveError is caught. An exception of another type leaves this function and fails
  // the test by itself.
  try {
    op();
  } catch (const OvRTArchiveError& e) {
    ExpectError(e, needle, offset);
    EXPECT_STREQ(archive.GetLastError(), e.what());
    return e.what();
  }
  ADD_FAILURE() << "no OvRTArchiveError; expected: " << needle;
  return {};
}

// One step of a load script: 'T' text, 'I' integer, 'W' store a text,
// 'F' flush.
void Apply(OvRTArchive& archive, char op) {
  // Static, because one damage script runs 20001 steps and would otherwise allocate and clear the
  // buffer at each. Its size appears in an expected message of DamageCases, so the two must change
  // together.
  static std::vector<char> buffer(300000);
  int value = 0;
  switch (op) {
    case 'T':
      archive.ReadString(buffer.data(), static_cast<unsigned>(buffer.size()));
      break;
    case 'I':
      archive >> value;
      break;
    case 'W':
      archive.WriteString("x");
      break;
    case 'F':
      archive.Flush();
      break;
    default:
      // FAIL() returns from the enclosing function without a value, which is why Apply has to stay
      // void.
      FAIL() << "bad op " << op;
  }
}

// ---------------------------------------------------------------- format

TEST(ArchiveFormat, GoldenBytes) {
  std::ostringstream out;
  {
    OvRTArchive archive(out);
    EXPECT_TRUE(archive.IsStoring());
    archive.WriteString("hi");
    // Four different bytes, so any wrong byte order shows in the comparison.
    archive << 0x01020304;
    archive.Flush();
  }
  // The length is given because the literal holds NUL bytes, at which a plain conversion to
  // std::string would stop: 13 for the header, 7 for the text item and 5 for the integer.
  const std::string expected(
      "\x89RVTA\r\n\x1A\n\x01\x00\x00\x00"
      "S\x02\x00\x00\x00hi"
      "I\x04\x03\x02\x01",
      13 + 7 + 5);
  EXPECT_EQ(out.str(), expected);
}

TEST(ArchiveFormat, IntegersAreLittleEndianTwosComplement) {
  struct Case {
    int value;
    const char* bytes;
  } const cases[] = {
      {-1, "\xFF\xFF\xFF\xFF"},         {0, "\x00\x00\x00\x00"},
      {INT_MIN, "\x00\x00\x00\x80"},    {INT_MAX, "\xFF\xFF\xFF\x7F"},
      {1, "\x01\x00\x00\x00"},          {-2, "\xFE\xFF\xFF\xFF"},
      {0x12345678, "\x78\x56\x34\x12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string bytes = Store({c.value});
    // The four bytes are taken by count, since most of the cases hold a NUL among them.
    EXPECT_EQ(bytes, Header() + "I" + std::string(c.bytes, 4));
    std::istringstream in(bytes);
    OvRTArchive archive(in);
    EXPECT_FALSE(archive.IsStoring());
    // A start value that is not among the cases, so a load that left it untouched would be
    // noticed.
    int value = 12345;
    archive >> value;
    EXPECT_EQ(value, c.value);
  }
}

// ---------------------------------------------------------------- round trip

TEST(ArchiveRoundTrip, MixedItems) {
  std::string all_bytes;
  // Starts at 1 because a stored text cannot hold a NUL; each other byte value must pass through
  // unchanged.
  for (int b = 1; b < 256; ++b) all_bytes += static_cast<char>(b);
  const std::vector<Item> items = {
      std::string(), "a", 0,  "hello world",      -1, INT_MIN, INT_MAX,
      all_bytes,     42,  "", std::string("tail")};
  const std::string bytes = Store(items);
  EXPECT_EQ(bytes, Encode(items));

  std::istringstream in(bytes);
  OvRTArchive archive(in);
  LoadAndExpect(archive, items);
  EXPECT_STREQ(archive.GetLastError(), "");
}

// Short texts are copied by length class (1-7, 8-32, longer), each class
// with offsets computed from the length: every length must land every byte.
TEST(ArchiveRoundTrip, EveryShortLength) {
  std::vector<Item> items;
  // Goes well past 32, the last length of the middle class, so the method for longer texts is also
  // tried at many lengths.
  for (std::size_t size = 0; size <= 80; ++size) items.push_back(Pattern(size));
  const std::string bytes = Store(items);
  EXPECT_EQ(bytes, Encode(items));
  std::istringstream in(bytes);
  OvRTArchive archive(in);
  LoadAndExpect(archive, items);
}

TEST(ArchiveRoundTrip, TextsAroundAndBeyondTheBuffer) {
  // The distance of 10 is the 5 bytes of the integer 7 plus the 5 of the text's kind and length:
  // 13 + 5 + 5 + 65513 = 65536. A text 5 bytes shorter leaves just enough room for the integer -7
  // that follows, and one 4 bytes shorter leaves a byte too few.
  const std::size_t sizes[] = {
      0,
      // Header, int and text fill the buffer exactly...
      kArchiveBuffer - kH - 10,
      // ...leave 1, 2, 4 and 5 bytes for the integer...
      kArchiveBuffer - kH - 11,
      kArchiveBuffer - kH - 12,
      kArchiveBuffer - kH - 14,
      kArchiveBuffer - kH - 15,
      // ...or overrun it by one byte.
      kArchiveBuffer - kH - 9,
      kArchiveBuffer - 5,  // the text item alone fills the buffer
      kArchiveBuffer - 4,
      kArchiveBuffer,
      kArchiveBuffer + 1,
      2 * kArchiveBuffer,
      200000,
  };
  std::vector<Item> all;
  for (std::size_t size : sizes) {
    SCOPED_TRACE("text of " + std::to_string(size) + " bytes");
    const std::vector<Item> items = {7, Pattern(size), -7, "after"};
    const std::string bytes = Store(items);
    EXPECT_EQ(bytes, Encode(items));
    std::istringstream in(bytes);
    OvRTArchive archive(in);
    LoadAndExpect(archive, items);
    // Kept for the last part of the test, where a text starts wherever the previous items happened
    // to leave the buffer.
    all.insert(all.end(), items.begin(), items.end());
  }
  // Everything in one archive, so the buffer state carries across items.
  SCOPED_TRACE("all in one archive");
  const std::string bytes = Store(all);
  EXPECT_EQ(bytes, Encode(all));
  std::istringstream in(bytes);
  OvRTArchive archive(in);
  LoadAndExpect(archive, all);
}

TEST(ArchiveRoundTrip, ManySmallItemsAcrossBufferRefills) {
  // Item sizes vary so items end at every position around the buffer's end.
  std::vector<Item> items;
  for (int i = 0; i < 40000; ++i) {
    if (i % 3 == 0) {
      // Text items take 5 to 21 bytes while integers take 5, which keeps shifting the point where
      // an item meets the end of the buffer.
      items.push_back(Pattern(static_cast<std::size_t>(i % 17)));
    } else {
      // The product wraps modulo 2^32 and its upper half makes the value negative. For i = 1 it is
      // 2654435761, above 0x80000000, so -1 is stored; for i = 2 it wraps to 1013904226, so 2 is
      // stored.
      items.push_back(i * 2654435761u > 0x80000000u ? -i : i);
    }
  }
  const std::string bytes = Store(items);
  // Guards the test's purpose: if the list were made shorter, the buffer might no longer be
  // refilled several times and the test would pass without checking that.
  ASSERT_GT(bytes.size(), 3 * kArchiveBuffer);
  EXPECT_EQ(bytes, Encode(items));
  std::istringstream in(bytes);
  OvRTArchive archive(in);
  LoadAndExpect(archive, items);
}

// ---------------------------------------------------------------- damage

struct DamageCase {
  const char* name;
  std::string bytes;
  // An empty script means that the constructor itself must throw, as for a damaged header.
  std::string ops;  // every op but the last succeeds; the last throws
  std::string needle;
  std::uint64_t offset;
};

std::vector<DamageCase> DamageCases() {
  const std::string h = Header();
  std::string big_with_nul = Pattern(100000);
  // Beyond the first 64 KiB of the text, so the NUL is not in the part that a single buffer could
  // hold.
  big_with_nul[70000] = '\0';
  std::string second_with_nul = Pattern(10000);
  // The 60000-byte text stored before this one ends at byte 60018, so this text runs from 60023 to
  // 70023, across the buffer's end at 65536. The NUL at 69023 lies in the part that comes after
  // the refill.
  second_with_nul[9000] = '\0';
  std::string many_ints;
  // 20000 integers of 5 bytes make 100000 bytes, so the item after them starts at kH + 100000,
  // after the buffer has been refilled.
  for (int i = 0; i < 20000; ++i) many_ints += IntItem(i);
  // The expected offset depends on the fault. A wrong or unknown kind, or a text too long for the
  // caller, points at the item's first byte; a damaged length points at the length field, one byte
  // later; a NUL points at itself. End of data points to where the bytes ran out: "S" and two
  // length bytes after the header give 13 + 3 = 16. A bad version points at byte 9, just after the
  // signature.
  return {
      {"empty stream", "", "", "end of data while reading the archive header",
       0},
      {"truncated signature", kSignature.substr(0, 6), "",
       "end of data while reading the archive header", 6},
      {"truncated version", kSignature + std::string("\x01\x00", 2), "",
       "end of data while reading the archive header", 11},
      {"bad version", kSignature + Le32(2), "",
       "unsupported archive format version 2", 9},
      {"version stored big-endian", kSignature + std::string("\0\0\0\x01", 4),
       "", "unsupported archive format version 16777216", 9},
      {"end of data at an item", h, "T",
       "end of data while reading the kind of the next item", kH},
      {"unknown kind", h + "X" + Le32(0), "T", "unknown item kind 0x58", kH},
      {"unknown kind NUL", h + std::string(5, '\0'), "I",
       "unknown item kind 0x00", kH},
      {"unknown kind high byte", h + "\xFF", "I", "unknown item kind 0xFF", kH},
      {"lower-case kind", h + "s" + Le32(0), "T", "unknown item kind 0x73", kH},
      {"text expected, integer found", h + IntItem(1), "T",
       "expected a text item, found an integer item", kH},
      {"integer expected, text found", h + TextItem("ab"), "I",
       "expected an integer item, found a text item", kH},
      {"wrong kind after items", h + IntItem(5) + TextItem("ab") + IntItem(6),
       "ITT", "expected a text item, found an integer item", kH + 12},
      {"wrong kind in a truncated item", h + "I\x01", "T",
       "expected a text item, found an integer item", kH},
      {"length just above 0x7FFFFFFF", h + "S" + Le32(0x80000000u), "T",
       "damaged text length 0x80000000", kH + 1},
      {"length 0xFFFFFFFF", h + "S" + Le32(0xFFFFFFFFu) + "abc", "T",
       "damaged text length 0xFFFFFFFF", kH + 1},
      {"length 0x7FFFFFFF is only too long for the buffer",
       h + "S" + Le32(0x7FFFFFFFu), "T",
       "text of 2147483647 bytes does not fit a buffer of 300000 bytes", kH},
      {"text holding a NUL", h + TextItem(std::string("a\0b", 3)), "T",
       "stored text holds a NUL byte", kH + 6},
      {"text larger than the buffer holding a NUL", h + TextItem(big_with_nul),
       "T", "stored text holds a NUL byte", kH + 5 + 70000},
      {"text needing a refill holding a NUL",
       h + TextItem(Pattern(60000)) + TextItem(second_with_nul), "TT",
       "stored text holds a NUL byte", kH + 60005 + 5 + 9000},
      {"end of data in a length", h + std::string("S\x01\x00", 3), "T",
       "end of data while reading the length of a text item", kH + 3},
      {"end of data in a text", h + "S" + Le32(5) + "ab", "T",
       "end of data while reading a text of 5 bytes", kH + 7},
      {"end of data in a text larger than the buffer",
       h + "S" + Le32(100000) + Pattern(10), "T",
       "end of data while reading a text of 100000 bytes", kH + 15},
      {"end of data in an integer", h + "I\x01\x02", "I",
       "end of data while reading an integer item", kH + 3},
      {"end of data after a text larger than the buffer",
       h + TextItem(Pattern(200000)), "TI",
       "end of data while reading the kind of the next item", kH + 200005},
      {"wrong kind after a text larger than the buffer",
       h + TextItem(Pattern(200000)) + IntItem(1), "TT",
       "expected a text item, found an integer item", kH + 200005},
      {"wrong kind after many refills", h + many_ints + IntItem(0),
       std::string(20000, 'I') + "T",
       "expected a text item, found an integer item", kH + 100000},
  };
}

TEST(ArchiveDamage, ReportsTheFaultAndItsOffset) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    // -1 while constructing, then the index of the op being run.
    int step = -1;
    // Equals -1 for an empty script, which matches the step value held while the constructor runs.
    // For "TT" it is 1, so the first load has to succeed.
    const int failing_step = static_cast<int>(c.ops.size()) - 1;
    try {
      OvRTArchive archive(in);
      for (char op : c.ops) {
        ++step;
        Apply(archive, op);
      }
      ADD_FAILURE() << "no error";
    } catch (const OvRTArchiveError& e) {
      // Without this check, an error raised too early could pass if its message and offset
      // happened to match.
      EXPECT_EQ(step, failing_step) << "failed at the wrong step: " << e.what();
      ExpectError(e, c.needle, c.offset);
    }
  }
}

TEST(ArchiveDamage, DataFaultsAreSticky) {
  const std::string h = Header();
  // In all but the last case an intact integer follows the damage, so the repeated error comes
  // from the archive's remembered state and not from a lack of data.
  const struct {
    const char* name;
    std::string bytes;
    char first;
  } cases[] = {
      {"unknown kind", h + "X" + IntItem(1), 'T'},
      {"damaged length", h + "S" + Le32(0x90000000u) + IntItem(1), 'T'},
      {"NUL in a text", h + TextItem(std::string("\0", 1)) + IntItem(1), 'T'},
      {"end of data", h + "I\x01", 'I'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    OvRTArchive archive(in);
    std::string first;
    try {
      Apply(archive, c.first);
      ADD_FAILURE() << "no error";
    } catch (const OvRTArchiveError& e) {
      first = e.what();
    }
    // Stops here if nothing was thrown, since the comparisons below would have no message to
    // compare with.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(archive.IsSpent());
    // Every later call, of any kind or direction, repeats the fault.
    for (char op : std::string("TIWFT")) {
      // The remembered fault takes precedence over misuse: on a healthy loading archive 'W' would
      // complain of a store call and 'F' would succeed, yet both must repeat the first message
      // here.
      SCOPED_TRACE(std::string("op ") + op);
      try {
        Apply(archive, op);
        ADD_FAILURE() << "no error";
      } catch (const OvRTArchiveError& e) {
        EXPECT_EQ(e.what(), first);
      }
      EXPECT_EQ(archive.GetLastError(), first);
    }
  }
}

// ---------------------------------------------------------------- misuse

TEST(ArchiveMisuse, RefusedLoadsLeaveThePosition) {
  // The items start at kH, kH + 10 and kH + 15. Each refused call is followed by a correct one for
  // the same item, which succeeds only if the refusal consumed nothing.
  std::istringstream in(Store({"hello", 7, "world"}));
  OvRTArchive archive(in);
  char buffer[16];
  // A known fill, so that any byte written by a refused load can be seen.
  std::memset(buffer, '#', sizeof buffer);
  int value = 99;

  ExpectThrows(
      archive, [&] { archive.ReadString(buffer, 5); },
      "text of 5 bytes does not fit a buffer of 5 bytes", kH);
  EXPECT_EQ(buffer[0], '#') << "a refused load wrote into the buffer";
  ExpectThrows(
      archive, [&] { archive >> value; },
      "expected an integer item, found a text item", kH);
  EXPECT_EQ(value, 99);
  // Misuse by the caller is not a fault in the data, so unlike the cases in DataFaultsAreSticky it
  // leaves the archive usable.
  EXPECT_FALSE(archive.IsSpent());
  // Six bytes are the least that will do: five for the text and one for the NUL.
  EXPECT_STREQ(archive.ReadString(buffer, 6), "hello");

  ExpectThrows(
      archive, [&] { archive.ReadString(buffer, sizeof buffer); },
      "expected a text item, found an integer item", kH + 10);
  archive >> value;
  EXPECT_EQ(value, 7);

  ExpectThrows(
      archive, [&] { archive.ReadString(buffer, 1); },
      "does not fit a buffer of 1 bytes", kH + 15);
  EXPECT_STREQ(archive.ReadString(buffer, 6), "world");
}

TEST(ArchiveMisuse, TextAndItsNulMustFitTheBuffer) {
  const struct {
    std::size_t text;
    unsigned size;
    bool fits;
  } cases[] = {
      {1023, 1024, true},
      {1024, 1024, false},
      {0, 1, true},
      {1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text) + "-byte text, " +
                 std::to_string(c.size) + "-byte buffer");
    const std::string text = Pattern(c.text);
    // The integer after the text shows that the load, whether it succeeded at once or after a
    // refusal, ended exactly at the next item.
    std::istringstream in(Store({text, 5}));
    OvRTArchive archive(in);
    // The extra byte serves two ends: it shows a write past c.size when the text fits, and it
    // gives the second attempt below the room it needs when the text does not.
    std::vector<char> buffer(c.size + 1, '#');
    if (c.fits) {
      archive.ReadString(buffer.data(), c.size);
      EXPECT_EQ(std::string(buffer.data()), text);
      EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    } else {
      ExpectThrows(
          archive, [&] { archive.ReadString(buffer.data(), c.size); },
          "text of " + std::to_string(c.text) +
              " bytes does not fit a buffer of " + std::to_string(c.size),
          kH);
      EXPECT_EQ(buffer[0], '#');
      // One byte more is enough, because each refused case is short by the NUL alone.
      archive.ReadString(buffer.data(), c.size + 1);
      EXPECT_EQ(std::string(buffer.data()), text);
    }
    int value = 0;
    archive >> value;
    EXPECT_EQ(value, 5);
  }
}

TEST(ArchiveMisuse, LoadCallsOnAStoringArchive) {
  std::ostringstream out;
  OvRTArchive archive(out);
  char buffer[8];
  int value = 3;
  // The offset is kH although nothing has been flushed, so a storing archive counts the bytes it
  // has accepted, header included, and not those that reached the stream.
  ExpectThrows(
      archive, [&] { archive.ReadString(buffer, sizeof buffer); },
      "load call on a storing archive", kH);
  archive.WriteString("ab");
  ExpectThrows(
      archive, [&] { archive >> value; }, "load call on a storing archive",
      kH + 7);
  EXPECT_EQ(value, 3);
  archive << value;
  archive.Flush();
  // The refused loads must leave no trace in the output: the bytes are those of the two stored
  // items alone.
  EXPECT_EQ(out.str(), Encode({"ab", 3}));
}

TEST(ArchiveMisuse, StoreCallsOnALoadingArchive) {
  std::istringstream in(Store({"ab", 3}));
  OvRTArchive archive(in);
  ExpectThrows(
      archive, [&] { archive.WriteString("x"); },
      "store call on a loading archive", kH);
  char buffer[8];
  EXPECT_STREQ(archive.ReadString(buffer, sizeof buffer), "ab");
  ExpectThrows(
      archive, [&] { archive << 1; }, "store call on a loading archive",
      kH + 7);
  int value = 0;
  archive >> value;
  EXPECT_EQ(value, 3);
  // Flush is not treated as a store call, so a loading archive that has no fault accepts it.
  EXPECT_NO_THROW(archive.Flush());
}

TEST(ArchiveMisuse, NullArguments) {
  std::ostringstream out;
  {
    OvRTArchive archive(out);
    // The refused call must not write even the item's kind byte, or the text "ok" stored next
    // could not be loaded at kH further down.
    ExpectThrows(
        archive, [&] { archive.WriteString(nullptr); }, "null text", kH);
    archive.WriteString("ok");
    archive.Flush();
  }
  std::istringstream in(out.str());
  OvRTArchive archive(in);
  char buffer[8];
  ExpectThrows(
      archive, [&] { archive.ReadString(nullptr, 8); }, "null buffer", kH);
  // A size of 0 has no room even for the NUL of an empty text, so it is refused whatever item
  // comes next.
  ExpectThrows(
      archive, [&] { archive.ReadString(buffer, 0); }, "size 0", kH);
  EXPECT_STREQ(archive.ReadString(buffer, sizeof buffer), "ok");
}

TEST(ArchiveLastError, EmptyUntilAFailureThenKeptAcrossSuccesses) {
  std::istringstream in(Store({1, 2}));
  OvRTArchive archive(in);
  EXPECT_STREQ(archive.GetLastError(), "");
  int value = 0;
  archive >> value;
  EXPECT_STREQ(archive.GetLastError(), "");
  // Refused at kH + 5, after the first integer. The second integer then loads normally, and the
  // message must outlive that success.
  const std::string first = ExpectThrows(
      archive, [&] { archive.WriteString("x"); }, "store call", kH + 5);
  archive >> value;
  EXPECT_EQ(archive.GetLastError(), first);
  char buffer[4];
  // Both integers are consumed, so the data ends at kH + 10. ExpectThrows also checks that this
  // newer message has replaced the earlier one.
  ExpectThrows(
      archive, [&] { archive.ReadString(buffer, 4); },
      "end of data while reading the kind of the next item", kH + 10);
}

// ---------------------------------------------------------------- streams

TEST(ArchiveStreams, RefusesAStreamAlreadyFailed) {
  std::ostringstream out;
  out.setstate(std::ios_base::failbit);
  EXPECT_THROW(OvRTArchive archive(out), OvRTArchiveError);
  // The header is intact, so the refusal can come only from the stream's state and not from its
  // data.
  std::istringstream in(Header());
  in.setstate(std::ios_base::badbit);
  EXPECT_THROW(OvRTArchive archive(in), OvRTArchiveError);
}

TEST(ArchiveStreams, DestructorFlushesAndNeverThrows) {
  FailingOutBuf good(SIZE_MAX);
  {
    std::ostream out(&good);
    // Declared after the stream, so it is destroyed first and its last flush still has a stream to
    // write to.
    OvRTArchive archive(out);
    archive.WriteString("kept");
    archive << 9;
  }
  EXPECT_EQ(good.bytes(), Encode({"kept", 9}));
  // One sync in total: the destructor flushes the stream, and storing small items does not.
  EXPECT_EQ(good.syncs(), 1);

  for (Failure failure : {Failure::kStop, Failure::kThrow}) {
    // Three bytes cannot hold even the header, so the failure is certain. Storing an integer must
    // not raise it, since header and item still wait in the buffer, and the destructor has to keep
    // it to itself.
    FailingOutBuf full(3, failure);
    std::ostream out(&full);
    EXPECT_NO_THROW({
      OvRTArchive archive(out);
      archive << 1;
    });
  }
  FailingOutBuf bad_sync(SIZE_MAX, Failure::kStop, -1);
  std::ostream out(&bad_sync);
  EXPECT_NO_THROW({ OvRTArchive archive(out); });
}

// Stores `items` on a sink that takes `limit` bytes; checks a store call or
// Flush reports it and that the archive is spent afterwards.
void StoreOnFailingSink(const std::vector<Item>& items, std::size_t limit,
                        Failure failure) {
  FailingOutBuf sink(limit, failure);
  std::ostream out(&sink);
  OvRTArchive archive(out);
  std::string first;
  try {
    StoreItems(archive, items);
    archive.Flush();
    ADD_FAILURE() << "storing succeeded on a sink that failed";
    // Without an error there is no first message, so the checks below would mean nothing.
    return;
  } catch (const OvRTArchiveError& e) {
    first = e.what();
    EXPECT_NE(first.find("write to the stream failed"), std::string::npos)
        << first;
    if (failure == Failure::kStop) {
      // A sink that stops tells how many bytes it took, so the offset must be exact: a limit of 20
      // gives byte 20. When the sink throws, that count is lost, and the offset is only required
      // not to exceed the limit.
      EXPECT_EQ(e.GetOffset(), limit) << first;
    } else {
      EXPECT_NE(first.find("device full"), std::string::npos) << first;
      EXPECT_LE(e.GetOffset(), limit) << first;
    }
  }
  // The failure must also show on the stream itself, so that code holding only the stream can
  // notice it.
  EXPECT_TRUE(out.bad());
  // Whatever arrived has to be a prefix of the correct encoding, so no byte was written twice,
  // skipped or reordered before the failure.
  EXPECT_EQ(sink.bytes(), Encode(items).substr(0, sink.bytes().size()));
  // Storing, flushing and even a load, which would otherwise be refused as misuse, must repeat the
  // first error.
  for (char op : std::string("WFT")) {
    SCOPED_TRACE(std::string("op ") + op);
    try {
      Apply(archive, op);
      ADD_FAILURE() << "a spent archive accepted a call";
    } catch (const OvRTArchiveError& e) {
      EXPECT_EQ(e.what(), first);
    }
  }
}

TEST(ArchiveStreams, WriteFailingAtAnyByteIsReported) {
  const std::vector<Item> items = {"abc", 42, "", -7, "hello world"};
  const std::size_t total = Encode(items).size();
  for (Failure failure : {Failure::kStop, Failure::kThrow}) {
    // The encoding has 13 + 8 + 5 + 5 + 5 + 16 = 52 bytes, so limits 0 to 51 each fall short by at
    // least one.
    for (std::size_t k = 0; k < total; ++k) {
      SCOPED_TRACE("sink takes " + std::to_string(k) + " bytes, mode " +
                   std::to_string(static_cast<int>(failure)));
      StoreOnFailingSink(items, k, failure);
    }
  }
  // The other side of the boundary: a sink that takes exactly all the bytes must produce no error.
  FailingOutBuf sink(total);
  std::ostream out(&sink);
  OvRTArchive archive(out);
  StoreItems(archive, items);
  archive.Flush();
  EXPECT_EQ(sink.bytes(), Encode(items));
}

TEST(ArchiveStreams, WriteFailingAroundALargeText) {
  const std::vector<Item> items = {"abc", Pattern(70000), 42};
  const std::size_t total = Encode(items).size();
  // The header and "abc" (kH + 8 bytes) and the large text's head are
  // buffered ahead of its bytes, which go straight to the stream; the
  // integer follows on Flush.
  const std::size_t ahead = kH + 8 + 5;
  // `ahead` is 26, so the limits around it fail just before, at and just after the switch from
  // buffered bytes to the direct write. The closing integer has 5 bytes: total - 5 is where the
  // large text is complete, total - 6 loses its last byte, and total - 1 loses the integer's last
  // byte.
  for (std::size_t k : {std::size_t{0}, ahead - 1, ahead, ahead + 1,
                        std::size_t{40000}, total - 6, total - 5, total - 1}) {
    for (Failure failure : {Failure::kStop, Failure::kThrow}) {
      SCOPED_TRACE("sink takes " + std::to_string(k) + " bytes");
      StoreOnFailingSink(items, k, failure);
    }
  }
}

TEST(ArchiveStreams, FailingSyncIsReported) {
  FailingOutBuf sink(SIZE_MAX, Failure::kStop, -1);
  std::ostream out(&sink);
  OvRTArchive archive(out);
  archive.WriteString("abc");
  // The offset is the full length, 13 + 8 = 21, because the bytes themselves were delivered and
  // only the sync failed.
  ExpectThrows(
      archive, [&] { archive.Flush(); }, "flush of the stream failed", kH + 8);
  EXPECT_EQ(sink.bytes(), Encode({"abc"}));
  EXPECT_TRUE(out.bad());
}

TEST(ArchiveStreams, StoringToAFullDeviceFails) {
  // The short text fits the archive's buffer, while the long one is several times larger, so the
  // error may come from different calls. The search for "stream failed" below matches the messages
  // for a failed write and for a failed flush.
  for (std::size_t size : {std::size_t{3}, std::size_t{200000}}) {
    SCOPED_TRACE("text of " + std::to_string(size) + " bytes");
    std::ofstream out("/dev/full", std::ios::binary);
    if (!out.is_open()) GTEST_SKIP() << "no /dev/full here";
    OvRTArchive archive(out);
    const std::string text = Pattern(size);
    try {
      archive.WriteString(text.c_str());
      archive << 1;
      archive.Flush();
      ADD_FAILURE() << "storing to /dev/full succeeded";
    } catch (const OvRTArchiveError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("stream failed"), std::string::npos) << what;
    }
  }
}

TEST(ArchiveStreams, ReadFailingAtAnyByteIsReported) {
  const std::vector<Item> items = {"abc", 42, "", -7, "hello world"};
  const std::string bytes = Encode(items);
  for (Failure failure : {Failure::kStop, Failure::kThrow}) {
    // Includes the full size, where each item must load and only the load after the last one may
    // fail.
    for (std::size_t k = 0; k <= bytes.size(); ++k) {
      SCOPED_TRACE("source gives " + std::to_string(k) + " bytes, mode " +
                   std::to_string(static_cast<int>(failure)));
      FailingInBuf source(bytes, k, failure, 3);
      std::istream in(&source);
      // Tells a failure in the constructor from one in a later load, as the check on delivered
      // bytes applies only once the archive has opened.
      bool opened = false;
      std::size_t loaded = 0;
      try {
        OvRTArchive archive(in);
        opened = true;
        LoadAndExpect(archive, items, &loaded);
        // All items were there: the next load finds the end.
        ASSERT_EQ(k, bytes.size());
        Apply(archive, 'I');
        ADD_FAILURE() << "loaded past the end";
      } catch (const OvRTArchiveError& e) {
        const std::string what = e.what();
        // The signature's bytes 0 to 6 are 89, the four letters, CR and LF, so the Ctrl-Z, 1A, is
        // byte 7. A source that ends there gets its own message instead of the general one for
        // missing data.
        if (failure == Failure::kStop && k == 7) {
          // Data that ends where the signature's Ctrl-Z is, is what a
          // Windows text-mode read delivers.
          ExpectError(e, "the data ends at its Ctrl-Z byte", k);
        } else if (failure == Failure::kStop || k == bytes.size()) {
          // With all the bytes delivered, running out is an ordinary end of data in both modes, so
          // the throwing source is held to the same message here.
          ExpectError(e, "end of data", k);
        } else {
          EXPECT_NE(what.find("read from the stream failed (device error"),
                    std::string::npos)
              << what;
          EXPECT_LE(e.GetOffset(), k);
        }
      }
      // Neither the header nor an item may pass unless wholly delivered.
      if (opened) {
        // With no items loaded the encoding is the 13-byte header alone, so an archive that opened
        // on 12 bytes would fail this check as well.
        EXPECT_LE(
            Encode(std::vector<Item>(items.begin(), items.begin() + loaded))
                .size(),
            k);
      }
    }
  }
}

// Makes a fresh read/write stream: a string stream or a temporary file.
using StreamMaker = std::function<std::unique_ptr<std::iostream>()>;

TEST(ArchiveStreams, LoaderLeavesASeekableStreamAfterTheLastItem) {
  const std::string file = ruvo_test::scratchName("ruvo_archive_seek.bin");
  const struct {
    const char* name;
    StreamMaker make;
  } streams[] = {
      {"string stream", [] { return std::make_unique<std::stringstream>(); }},
      {"file",
       [&file] {
         return std::make_unique<std::fstream>(
             file,
             std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
       }},
  };
  const std::string prefix = "PREFIX";
  const std::vector<Item> items = {"one", 2, Pattern(100000), "four"};
  std::vector<std::uint64_t> ends = {kH};  // archive offset after each item
  for (const Item& item : items) {
    // Encode adds a header to the single item, which is subtracted again. The ends come to 13, 21,
    // 26, 100031 and 100040.
    ends.push_back(ends.back() + Encode({item}).size() - kH);
  }
  for (const auto& s : streams) {
    for (std::size_t count = 0; count <= items.size(); ++count) {
      SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(count) +
                   " items read");
      auto stream = s.make();
      ASSERT_TRUE(*stream);
      *stream << prefix;
      {
        // An iostream is both an istream and an ostream, so the cast is what selects a storing or
        // a loading archive.
        OvRTArchive archive(static_cast<std::ostream&>(*stream));
        // The archive is destroyed at the end of this block and flushes then, which puts its bytes
        // ahead of the "TAIL" written next.
        StoreItems(archive, items);
      }
      *stream << "TAIL";
      // Moves past the prefix to the archive's first byte. A file stream also needs a seek between
      // writing and reading, as both share one position.
      stream->seekg(static_cast<std::streamoff>(prefix.size()));
      {
        // Scoped because the loader reads ahead into its buffer: the stream's position is compared
        // only after the loader is gone and has given back what it did not use.
        OvRTArchive archive(static_cast<std::istream&>(*stream));
        LoadAndExpect(archive,
                      std::vector<Item>(items.begin(), items.begin() + count));
      }
      EXPECT_EQ(static_cast<std::uint64_t>(stream->tellg()),
                prefix.size() + ends[count]);
      std::string rest(4, '\0');
      stream->read(&rest[0], 4);
      // Reading on from that position must give the start of the first item not loaded, or "TAIL"
      // when none is left. Items are at least 5 bytes long, so four can be compared.
      EXPECT_EQ(rest, count < items.size()
                          ? Encode({items[count]}).substr(kH, 4)
                          : "TAIL");
    }
  }
  std::remove(file.c_str());
}

TEST(ArchiveStreams, OffsetsCountFromTheArchiveNotTheStream) {
  std::stringstream stream;
  stream << "PREFIX";
  {
    // The stream already holds 6 bytes when the archive starts. The refused load is still reported
    // at kH + 5 = 18, not at 24, the position in the stream.
    OvRTArchive archive(static_cast<std::ostream&>(stream));
    archive << 1;
    ExpectThrows(
        archive, [&] { Apply(archive, 'I'); }, "load call", kH + 5);
  }
  // Skips "PREFIX". The storing archive was destroyed at the end of its block, so its bytes are in
  // the stream by now.
  stream.seekg(6);
  OvRTArchive archive(static_cast<std::istream&>(stream));
  ExpectThrows(
      archive, [&] { Apply(archive, 'T'); }, "expected a text item", kH);
}

TEST(ArchiveStreams, LoaderOnAStreamThatCannotSeek) {
  const std::string bytes = Encode({1, 2, 3});
  // The source delivers everything, and two integers stay unread, so the loader is destroyed with
  // data it cannot hand back. That must pass without an exception.
  FailingInBuf source(bytes, bytes.size());
  std::istream in(&source);
  EXPECT_NO_THROW({
    OvRTArchive archive(in);
    int value = 0;
    archive >> value;
    EXPECT_EQ(value, 1);
  });
}

}  // namespace

namespace {

TEST(ArchiveStreams, BytesAvailableAreThoseLeftWhereTheStreamSays) {
  // The last text is three times the archive's buffer, so a count of the buffered bytes alone
  // would come out too small for the checks below.
  const std::string bytes = Store({"hello", 7, Pattern(3 * kArchiveBuffer)});
  std::istringstream in(bytes);
  OvRTArchive archive(in);
  EXPECT_EQ(archive.GetBytesAvailable(), bytes.size() - kH);
  char buffer[8];
  archive.ReadString(buffer, sizeof buffer);
  // Loading "hello" uses 5 + 5 = 10 bytes. The count has to follow what was loaded, not how far
  // the archive has read ahead in the stream.
  EXPECT_EQ(archive.GetBytesAvailable(), bytes.size() - kH - 10);

  // A stream that cannot say: only what it handed over counts.
  ruvo_test::UnsizedStream unsized(bytes);
  OvRTArchive fromPipe(unsized);
  // An upper bound only: the exact number depends on how much the stream had handed over, but it
  // cannot yet be the whole rest.
  EXPECT_LT(fromPipe.GetBytesAvailable(), bytes.size() - kH);

  std::ostringstream out;
  OvRTArchive storing(out);
  // A storing archive reports 0 instead of throwing, unlike the load calls.
  EXPECT_EQ(storing.GetBytesAvailable(), 0u);
}

}  // namespace
