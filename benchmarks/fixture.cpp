/*
 * Generates the benchmark texts and derives the other data sets from them. TagCount fixes the size
 * and MakeRecords draws the texts from a seeded generator; Tags, Payload and Lengths then walk
 * Records in order, so their entries correspond by position. HalfMask depends only on the count
 * and a seed of its own. Each accessor holds its result in a function-local static, so a first
 * call builds whatever it needs and later calls return the same object.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace bench {
namespace {

constexpr std::uint32_t kSeed = 20261222;

// Every draw advances one shared engine, so adding, dropping or reordering a draw changes all the
// texts after it.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : m_rng(seed) {}
  // Uniform enough in [lo, hi]; plain modulo keeps the sequence the same
  // with every standard library.
  int Between(int lo, int hi) {
    // Needs lo <= hi. For Between(6, 40) the remainder by 35 is 0 to 34, giving 6 to 40.
    return lo +
           static_cast<int>(m_rng() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Between(0, static_cast<int>(N) - 1)];
  }
  std::mt19937& Engine() { return m_rng; }

 private:
  std::mt19937 m_rng;
};

// Model names: 6-40 bytes of dotted lower-case words.
std::string ModelName(Draw& draw) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const int length = draw.Between(6, 40);
  std::string name;
  for (int i = 0; i < length; ++i) {
    // Keeps dots from coming first, last or side by side. The tests short-circuit, so back() is
    // never called on an empty name and the one-in-eight draw happens only where a dot is allowed.
    const bool dot = i > 0 && i + 1 < length && name.back() != '.' &&
                     draw.Between(0, 7) == 0;
    name += dot ? '.' : kChars[draw.Between(0, 35)];
  }
  return name;
}

// DCS names like FIC-1234.PV; three in ten carry an area prefix, which
// takes them past the in-place buffer.
std::string DcsName(Draw& draw) {
  static const char* const kKinds[] = {"FIC", "TIC", "PIC", "LIC",
                                       "FI",  "TI",  "PDI", "AIC"};
  static const char* const kFields[] = {".PV", ".SP", ".OP", ".MODE"};
  std::string name;
  // Without the prefix a name has 10 to 13 bytes (FI-1234.PV to FIC-1234.MODE); the prefix adds 7,
  // making 17 to 20.
  if (draw.Between(0, 9) < 3) {
    name += "AREA";
    name += std::to_string(draw.Between(10, 99));
    name += '.';
  }
  name += draw.Pick(kKinds);
  name += '-';
  name += std::to_string(draw.Between(1000, 9999));
  name += draw.Pick(kFields);
  return name;
}

// Units: 1-12 bytes.
std::string Units(Draw& draw) {
  static const char* const kUnits[] = {
      "m",         "s",         "%",      "kg",    "kW",     "MW",
      "rpm",       "ppm",       "kPa",    "bar",   "m3/h",   "degC",
      "kg/h",      "t/h",       "mol/s",  "kJ/kg", "Nm3/h",  "uS/cm",
      "bar(g)",    "mm H2O",    "mg/Nm3", "kg/m3", "kmol/h", "kJ/kg.K",
      "kg/cm2(g)", "Nm3/h(dry)"};
  return draw.Pick(kUnits);
}

std::vector<Record> MakeRecords() {
  Draw draw(kSeed);
  std::vector<Record> records(TagCount());
  for (Record& r : records) {
    r.model = ModelName(draw);
    r.dcs = DcsName(draw);
    r.units = Units(draw);
  }
  return records;
}

}  // namespace

int TagCount() {
  static const int count = [] {
    const char* given = std::getenv("RUVO_BENCH_TAGS");
    // An unset, non-numeric, zero or negative value falls through to the million.
    const int n = given ? std::atoi(given) : 0;
    return n > 0 ? n : 1'000'000;
  }();
  return count;
}

const std::vector<Record>& Records() {
  static const std::vector<Record> records = MakeRecords();
  return records;
}

OvTagArray& Tags() {
  static OvTagArray tags = [] {
    const std::vector<Record>& records = Records();
    OvTagArray made;
    made.SetTagCount(static_cast<int>(records.size()));
    for (int i = 0; i < made.GetTagCount(); ++i) {
      made[i].SetModelName(records[i].model.c_str());
      made[i].SetDCSName(records[i].dcs.c_str());
      made[i].SetUnits(records[i].units.c_str());
    }
    return made;
  }();
  return tags;
}

OvMathLA::vector<int>& HalfMask() {
  static OvMathLA::vector<int> mask = [] {
    std::vector<int> bits(TagCount(), 0);
    // An odd count rounds down: 5 tags get 2 ones. The shuffle moves them but keeps their number;
    // which tags it picks may differ between standard libraries.
    std::fill(bits.begin(), bits.begin() + TagCount() / 2, 1);
    Draw draw(kSeed + 1);
    std::shuffle(bits.begin(), bits.end(), draw.Engine());
    return OvMathLA::vector<int>(TagCount(), bits.data());
  }();
  return mask;
}

const std::string& Payload() {
  static const std::string payload = [] {
    std::string all;
    // No separators are stored, so the texts can be split again only with Lengths, where record i
    // owns entries 3i, 3i+1 and 3i+2.
    for (const Record& r : Records()) all += r.model + r.dcs + r.units;
    return all;
  }();
  return payload;
}

const std::vector<std::uint32_t>& Lengths() {
  static const std::vector<std::uint32_t> lengths = [] {
    std::vector<std::uint32_t> all;
    all.reserve(3 * Records().size());
    for (const Record& r : Records()) {
      all.push_back(static_cast<std::uint32_t>(r.model.size()));
      all.push_back(static_cast<std::uint32_t>(r.dcs.size()));
      all.push_back(static_cast<std::uint32_t>(r.units.size()));
    }
    return all;
  }();
  return lengths;
}

void Prepare() {
  Records();
  Tags();
  HalfMask();
  Payload();
  Lengths();
}

double LongTextShare() {
  // An empty string's capacity is its in-place size, and a text of exactly that length still fits,
  // hence the strict comparison below.
  const std::size_t inPlace = std::string().capacity();
  std::size_t longer = 0;
  for (std::uint32_t length : Lengths()) longer += length > inPlace;
  return static_cast<double>(longer) / static_cast<double>(Lengths().size());
}

}  // namespace bench
