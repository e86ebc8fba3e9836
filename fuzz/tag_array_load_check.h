// What loading tag arrays from any bytes at all must do, checked against a
// small independent reading of the archive format. Shared by the fuzz target
// and the replay of the inputs it found (tests/reliability).
//
// Up to four arrays are loaded one after another from one archive, each into
// an array that shares its block with a witness. Each load must end exactly
// as the reference says: loaded with the tags the bytes hold, or -1 leaving
// the array unchanged or with the partial block the loader promises; the
// witness never changes. A loaded array must store and reload to itself.
#ifndef RUVO_FUZZ_TAG_ARRAY_LOAD_CHECK_H
#define RUVO_FUZZ_TAG_ARRAY_LOAD_CHECK_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "OvTagArrayLoad.h"
#include "tag_texts.h"

namespace ruvo_fuzz {

// Reads items from archive bytes the way docs/archive-format.md describes,
// with the buffer limits the loader uses; any fault spends it.
class ItemReader {
 public:
  explicit ItemReader(const std::string& bytes) : bytes_(bytes) {}

  // Today's header, or the first release's ("RVTA", version 1).
  bool Header() {
    static const std::string kSignature("\x89RVTA\r\n\x1A\n", 9);
    static const std::string kFirstRelease("RVTA\x01\x00\x00\x00", 8);
    if (bytes_.compare(0, 8, kFirstRelease) == 0) {
      pos_ = 8;
      return true;
    }
    if (bytes_.size() < 13 || bytes_.compare(0, 9, kSignature) != 0 ||
        U32(9) != 1)
      return false;
    pos_ = 13;
    return true;
  }

  // A text that fits `size` bytes with its NUL. A text that does not fit
  // reads nothing, but the loader fails on it all the same.
  bool Text(std::string& text, std::size_t size) {
    if (spent_ || Remaining() < 5 || bytes_[pos_] != 'S') return Spend();
    const std::uint32_t length = U32(pos_ + 1);
    if (length > 0x7FFFFFFFu) return Spend();
    if (length + 1ull > size) return Spend();
    if (Remaining() - 5 < length) return Spend();
    text = bytes_.substr(pos_ + 5, length);
    if (text.find('\0') != std::string::npos) return Spend();
    pos_ += 5 + length;
    return true;
  }

  bool Int(std::int32_t& value) {
    if (spent_ || Remaining() < 5 || bytes_[pos_] != 'I') return Spend();
    value = static_cast<std::int32_t>(U32(pos_ + 1));
    pos_ += 5;
    return true;
  }

 private:
  bool Spend() {
    spent_ = true;
    return false;
  }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = v << 8 | static_cast<unsigned char>(bytes_[at + i]);
    return v;
  }

  const std::string& bytes_;
  std::size_t pos_ = 0;
  bool spent_ = false;
};

// The outcome of one load as the reference sees it.
struct Expected {
  bool loaded = false;
  bool unchanged = false;  // failed, array as it was
  // Else: `count` tags whose texts (model, DCS, units of each in turn) start
  // with `read`; every text after those holds its default.
  std::int32_t count = 0;
  std::vector<std::string> read;
};

// The largest count the loader takes on trust; past it a load that fails
// before the end marker leaves the array as it was.
constexpr std::int32_t kTrustedTagCount = 65536;

inline Expected ReferenceLoad(ItemReader& in) {
  Expected e;
  std::string text;
  std::int32_t version = 0;
  if (!in.Text(text, 20) || text != "<StartTagArray>" || !in.Int(version) ||
      version > 1 || !in.Int(e.count) || e.count < 0) {
    e.unchanged = true;
    return e;
  }
  for (std::int64_t field = 0; field < 3ll * e.count; ++field) {
    if (!in.Text(text, 1024)) {
      e.unchanged = e.count > kTrustedTagCount;
      return e;
    }
    e.read.push_back(text);
  }
  e.loaded = in.Text(text, 20) && text == "<EndTagArray>";
  return e;
}

// Whether `tags` holds what `e` says a load that got that far leaves.
inline bool Holds(OvTagArray& tags, const Expected& e) {
  if (tags.GetTagCount() != e.count) return false;
  for (std::int32_t i = 0; i < e.count; ++i) {
    const char* texts[] = {tags[i].GetModelName(), tags[i].GetDCSName(),
                           tags[i].GetUnits()};
    for (std::size_t f = 0; f < 3; ++f) {
      const std::size_t at = 3 * static_cast<std::size_t>(i) + f;
      const char* want = at < e.read.size() ? e.read[at].c_str()
                         : f == 0           ? ""
                                            : "Unknown";
      if (std::strcmp(texts[f], want) != 0) return false;
    }
  }
  return true;
}

// "" when every load from `bytes` behaved, else what went wrong.
inline std::string CheckLoads(const std::string& bytes) {
  ItemReader reference(bytes);
  std::istringstream in(bytes), explainedIn(bytes);
  std::unique_ptr<OvRTArchive> archive, explained;
  try {
    archive.reset(new OvRTArchive(in));
  } catch (const OvRTArchiveError&) {
    return reference.Header() ? "a good header refused" : "";
  }
  if (!reference.Header()) return "a bad header accepted";
  // The same loads through OvLoadTagArray, which must act as Serialize.
  explained.reset(new OvRTArchive(explainedIn));

  OvTagArray witness;
  witness.SetTagCount(2);
  witness[0].SetModelName("witness");
  const std::vector<std::string> witnessTexts = ruvo_test::TextsOf(witness);

  for (int round = 0; round < 4; ++round) {
    const Expected expected = ReferenceLoad(reference);
    OvTagArray tags(witness);
    bool loaded = true;
    try {
      *archive >> tags;
    } catch (int failure) {
      if (failure != -1) return "threw an int other than -1";
      loaded = false;
    }
    OvTagArray reported(witness);
    const OvTagArrayLoadReport report = OvLoadTagArray(*explained, reported);
    if (report.loaded != loaded) return "OvLoadTagArray and Serialize differ";
    if (ruvo_test::TextsOf(reported) != ruvo_test::TextsOf(tags) ||
        explained->GetPosition() != archive->GetPosition())
      return "OvLoadTagArray had other effects than Serialize";
    const std::string at = " at byte " + std::to_string(report.errorOffset);
    if (loaded ? !report.error.empty()
               : report.error.size() <= at.size() ||
                     report.error.compare(report.error.size() - at.size(),
                                          at.size(), at) != 0 ||
                     report.errorOffset > bytes.size())
      return "OvLoadTagArray reported " + report.error;
    if (ruvo_test::TextsOf(witness) != witnessTexts)
      return "the witness changed";
    if (loaded != expected.loaded)
      return loaded ? "loaded what should fail" : "failed what should load";
    if (expected.unchanged) {
      if (tags.GetTagCount() != 2 || &tags[0] != &witness[0])
        return "a failed load changed the array";
      return "";
    }
    if (!Holds(tags, expected)) return "wrong tags after the load";
    if (!loaded) return "";

    const std::string once = ruvo_test::StoredBytes(tags);
    OvTagArray again;
    std::istringstream reread(once);
    OvRTArchive rearchive(reread);
    try {
      rearchive >> again;
    } catch (int) {
      return "a stored array does not load";
    }
    if (ruvo_test::TextsOf(again) != ruvo_test::TextsOf(tags))
      return "a reloaded array differs";
    if (ruvo_test::StoredBytes(again) != once)
      return "storing a reloaded array differs";
  }
  return "";
}

}  // namespace ruvo_fuzz

#endif  // RUVO_FUZZ_TAG_ARRAY_LOAD_CHECK_H
