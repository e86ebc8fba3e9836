// Tags and tag arrays stored to and loaded from devices that fail at every
// byte offset: a store that did not reach the device whole is never reported
// as a success, and a load that fails leaves the array as the loader
// promises for the point the data stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "failing_stream.h"
#include "tag_texts.h"

namespace {

using ruvo_test::FailingInBuf;
using ruvo_test::FailingOutBuf;
using ruvo_test::Failure;
using ruvo_test::TextsOf;

OvTagArray sample(int count, const char* prefix) {
  OvTagArray tags;
  tags.SetTagCount(count);
  for (int i = 0; i < count; ++i) {
    const std::string n = prefix + std::to_string(i);
    tags[i].SetModelName((n + ".model").c_str());
    tags[i].SetDCSName(("FIC-" + n + ".PV").c_str());
    tags[i].SetUnits(i % 3 ? "m3/h" : "degrees Celsius, absolute");
  }
  return tags;
}

using Store = std::function<void(OvRTArchive&)>;

std::string storedWhole(const Store& store) {
  std::ostringstream out;
  OvRTArchive ar(out);
  store(ar);
  ar.Flush();
  return out.str();
}

// True when storing through `buf` was reported as a failure: the archive
// refused to start, Serialize threw -1 or Flush threw.
bool storeFailed(std::streambuf& buf, const Store& store) {
  std::ostream out(&buf);
  try {
    OvRTArchive ar(out);
    try {
      store(ar);
    } catch (int failure) {
      EXPECT_EQ(failure, -1);
      return true;
    }
    ar.Flush();
  } catch (const OvRTArchiveError&) {
    return true;
  }
  return false;
}

// Every offset up to just past `size`, or when that is too many to run from
// scratch each time, offsets spread over the data, those around the first
// archive buffer edges and the last few (the end marker's).
std::vector<std::size_t> limitsFor(std::size_t size, std::size_t spread) {
  std::vector<std::size_t> limits;
  if (size <= 4096) {
    for (std::size_t k = 0; k <= size + 1; ++k) limits.push_back(k);
    return limits;
  }
  const std::size_t step = std::max<std::size_t>(1, size / (spread + 1));
  for (std::size_t k = 0; k < size; k += step) limits.push_back(k);
  const std::size_t edge = 64 * 1024;
  for (std::size_t e = edge; e < size && e <= 2 * edge; e += edge)
    for (std::size_t k = e - 4; k <= e + 4; ++k) limits.push_back(k);
  for (std::size_t k = size - 24; k <= size + 1; ++k) limits.push_back(k);
  return limits;
}

struct StoreCase {
  const char* what;
  Store store;
};

TEST(DeviceFaults, AStoreCutShortAtAnyByteIsNeverASuccess) {
  OvTagArray three = sample(3, "s");
  OvTagArray pastTheBuffer = sample(3000, "big");
  OvTag tag = three[0];
  const StoreCase cases[] = {
      {"three tags", [&](OvRTArchive& ar) { ar << three; }},
      {"one tag", [&](OvRTArchive& ar) { ar << tag; }},
      {"tags past the archive's buffer",
       [&](OvRTArchive& ar) { ar << pastTheBuffer; }},
      {"two arrays", [&](OvRTArchive& ar) { ar << three << three; }},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string whole = storedWhole(c.store);
    for (Failure failure : {Failure::kStop, Failure::kThrow}) {
      for (std::size_t k : limitsFor(whole.size(), 200)) {
        SCOPED_TRACE(k);
        FailingOutBuf buf(k, failure);
        const bool failed = storeFailed(buf, c.store);
        ASSERT_EQ(failed, k < whole.size());
        // What reached the device is the start of the archive, nothing else.
        EXPECT_EQ(buf.bytes(), whole.substr(0, k));
      }
    }
  }
}

TEST(DeviceFaults, AFlushThatFailsIsReported) {
  OvTagArray tags = sample(3, "f");
  FailingOutBuf buf(1 << 20, Failure::kStop, -1);
  EXPECT_TRUE(storeFailed(buf, [&](OvRTArchive& ar) { ar << tags; }));
  EXPECT_GE(buf.syncs(), 1);
}

TEST(DeviceFaults, AFullDeviceFailsEveryStore) {
  // Sizes on either side of the archive's 64 KiB buffer, so that the
  // failure comes from Serialize or only from Flush.
  for (int count : {0, 1, 1900, 2100, 6000}) {
    SCOPED_TRACE(count);
    std::ofstream full("/dev/full", std::ios::binary);
    if (!full) GTEST_SKIP() << "no /dev/full here";
    OvTagArray tags = sample(count, "full");
    EXPECT_TRUE(
        storeFailed(*full.rdbuf(), [&](OvRTArchive& ar) { ar << tags; }));
  }
  std::ifstream zeros("/dev/full", std::ios::binary);
  EXPECT_THROW(OvRTArchive ar(zeros), OvRTArchiveError);
}

// How far a load got before the data stopped at byte `limit`: the number of
// archive items it read whole.
std::size_t itemsBefore(const std::vector<std::size_t>& itemEnds,
                        std::size_t limit) {
  return static_cast<std::size_t>(
      std::upper_bound(itemEnds.begin(), itemEnds.end(), limit) -
      itemEnds.begin());
}

// The offset at which each item of a stored array ends: the start marker,
// the version, the count, each text, the end marker.
std::vector<std::size_t> itemEndsOf(const std::vector<std::string>& texts) {
  std::vector<std::size_t> ends;
  std::size_t at = 13;  // the archive header
  auto add = [&](std::size_t size) { ends.push_back(at += size); };
  add(5 + 15);
  add(5);
  add(5);
  for (const std::string& t : texts) add(5 + t.size());
  add(5 + 13);
  return ends;
}

// How far a load into an array that held `old` got, as the number of items
// it read whole, by the state it left: 0 when the array is as it was, else
// 3 (the start marker, version and count) plus the texts of `texts` loaded,
// every later text at its default. -1 when it is in neither state. Past the
// trusted count only "as it was" and "all texts loaded" are promised.
long progressOf(const std::vector<std::string>& now,
                const std::vector<std::string>& texts,
                const std::vector<std::string>& old, bool growing) {
  if (now == old) return 0;
  if (now.size() != texts.size()) return -1;
  std::size_t loaded = 0;
  while (loaded < now.size() && now[loaded] == texts[loaded]) ++loaded;
  for (std::size_t f = loaded; f < now.size(); ++f)
    if (now[f] != (f % 3 == 0 ? "" : "Unknown")) return -1;
  if (growing && loaded < texts.size()) return -1;
  return 3 + static_cast<long>(loaded);
}

// The progress a load that read `items` items whole promises.
long promisedProgress(std::size_t items, std::size_t texts, bool growing) {
  if (items < 3) return 0;
  const std::size_t read = std::min(items - 3, texts);
  if (growing && read < texts) return 0;
  return 3 + static_cast<long>(read);
}

struct LoadFault {
  Failure failure;
  std::size_t chunk;
};

// Loads `count` stored tags from a device that fails as `fault` says at each
// byte of `limits` (all when empty), into an array shared with another, and
// checks the state each failure leaves.
void loadCutShort(int count, const std::vector<LoadFault>& faults,
                  std::vector<std::size_t> (*limitsOf)(
                      const std::vector<std::size_t>& itemEnds)) {
  OvTagArray source = sample(count, "l");
  const std::vector<std::string> texts = TextsOf(source);
  std::ostringstream out;
  {
    OvRTArchive ar(out);
    ar << source;
    ar.Flush();
  }
  const std::string bytes = out.str();
  const std::vector<std::size_t> itemEnds = itemEndsOf(texts);
  ASSERT_EQ(itemEnds.back(), bytes.size());
  const bool growing = count > 65536;

  for (const LoadFault& fault : faults) {
    SCOPED_TRACE(testing::Message()
                 << "chunk " << fault.chunk
                 << (fault.failure == Failure::kThrow ? ", throwing"
                                                      : ", ending"));
    for (std::size_t k : limitsOf(itemEnds)) {
      SCOPED_TRACE(k);
      OvTagArray tags = sample(2, "old");
      OvTagArray sharer(tags);
      const std::vector<std::string> old = TextsOf(tags);
      FailingInBuf buf(bytes, k, fault.failure, fault.chunk);
      std::istream in(&buf);
      bool loaded = false;
      try {
        OvRTArchive ar(in);
        try {
          ar >> tags;
          loaded = true;
        } catch (int failure) {
          EXPECT_EQ(failure, -1);
        }
      } catch (const OvRTArchiveError&) {
        ASSERT_TRUE(k < 13 || fault.failure == Failure::kThrow);
      }
      ASSERT_EQ(loaded, k >= bytes.size());
      EXPECT_EQ(TextsOf(sharer), old);
      const std::vector<std::string> now = TextsOf(tags);
      const long got = progressOf(now, texts, old, growing);
      const long promised =
          promisedProgress(itemsBefore(itemEnds, k), texts.size(), growing);
      if (fault.failure == Failure::kStop) {
        EXPECT_EQ(got, promised);
      } else {
        // A device that throws fails the read-ahead that meets it, which can
        // be before the item that needs the byte: the load may stop at an
        // earlier item, in one of the promised states.
        EXPECT_GE(got, 0);
        EXPECT_LE(got, promised);
      }
      if (now == old) {
        EXPECT_EQ(&tags[0], &sharer[0]);
      }
    }
  }
}

TEST(DeviceFaults, ALoadCutShortAtAnyByteLeavesThePromisedState) {
  loadCutShort(3,
               {{Failure::kStop, 1},
                {Failure::kStop, 4096},
                {Failure::kThrow, 1},
                {Failure::kThrow, 4096}},
               [](const std::vector<std::size_t>& itemEnds) {
                 return limitsFor(itemEnds.back(), 0);
               });
}

TEST(DeviceFaults, ALoadPastTheTrustedCountCutShortChangesNothing) {
  // 65600 tags are past the count the loader trusts: a load that fails
  // before the end marker leaves the array as it was. Cut inside the count,
  // after it, where the first block fills up, inside the last tag and the
  // end marker, and not at all.
  loadCutShort(65600, {{Failure::kStop, 4096}, {Failure::kThrow, 4096}},
               [](const std::vector<std::size_t>& itemEnds) {
                 const std::size_t full = 3 + 3 * 65536 - 1;
                 const std::size_t end = itemEnds.back();
                 return std::vector<std::size_t>{
                     itemEnds[2] - 1, itemEnds[2],
                     itemEnds[2] + 1, itemEnds[full] - 1,
                     itemEnds[full],  itemEnds[full] + 1,
                     end - 19,        end - 18,
                     end - 1,         end,
                     end + 1};
               });
}

}  // namespace
