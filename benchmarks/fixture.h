// Data shared by the benchmarks: a million tags drawn from a fixed seed, and
// the same texts as plain three-string records for the peers. Each piece is
// built on first use, once per process.
#ifndef RUVO_BENCHMARKS_FIXTURE_H
#define RUVO_BENCHMARKS_FIXTURE_H

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "OvMathLA/vector.h"
#include "OvTagArray.h"

namespace bench {

// A million tags, or as many as the environment's RUVO_BENCH_TAGS says
// (smoke runs on small sizes, such as CI's under Wine).
int TagCount();

// A tag's three texts without the tag. The pointer stands in for the tag's
// vtable pointer, so that loops over records walk the same stride as loops
// over tags.
struct Record {
  const void* pad = nullptr;
  std::string model;
  std::string dcs;
  std::string units;
};

const std::vector<Record>& Records();

// The same texts as Records(), in the same order.
OvTagArray& Tags();

// Selects exactly half of the tags, scattered.
OvMathLA::vector<int>& HalfMask();

// Every text of Records() back to back, and each text's length in order.
const std::string& Payload();
const std::vector<std::uint32_t>& Lengths();

// Builds everything above, so that no case pays for it.
void Prepare();

// The share of texts longer than std::string's in-place buffer.
double LongTextShare();

// A memory archive is reused from round to round, and a storing case
// starts it holding what it will store: no round pays for growing it. Ours
// and the peers' are made and reset alike.
inline void Rewind(std::stringstream& stream) {
  stream.clear();
  stream.seekp(0);
  stream.seekg(0);
}

}  // namespace bench

#endif  // RUVO_BENCHMARKS_FIXTURE_H
