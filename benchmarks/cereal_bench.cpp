// The same texts through cereal's binary archive, on the same kind of
// memory stream, reset the same way as ours (see archive_bench.cpp).
#include <benchmark/benchmark.h>

#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Writes the record count first and then three strings per record, model, dcs, units; LoadCereal
// must read in exactly this order, since the binary format carries no field names to match on.
void Store(std::stringstream& stream,
           const std::vector<bench::Record>& records) {
  cereal::BinaryOutputArchive archive(stream);
  archive(
      cereal::make_size_tag(static_cast<cereal::size_type>(records.size())));
  for (const bench::Record& r : records) archive(r.model, r.dcs, r.units);
}

// Callers fetch this before their timing loop, so the one-time encoding is never timed.
const std::string& StoredRecords() {
  static const std::string bytes = [] {
    std::stringstream stream;
    Store(stream, bench::Records());
    return stream.str();
  }();
  return bytes;
}

void StoreCereal(benchmark::State& state) {
  const std::vector<bench::Record>& records = bench::Records();
  std::stringstream stream(StoredRecords());  // already as large as a store
  for (auto _ : state) {
    bench::Rewind(stream);
    // Overwrites the bytes already there from position 0, since Rewind moved the put position back
    // without emptying the stream.
    Store(stream, records);
    stream.flush();
  }
}

void LoadCereal(benchmark::State& state) {
  std::stringstream stream(StoredRecords());
  for (auto _ : state) {
    bench::Rewind(stream);
    cereal::BinaryInputArchive archive(stream);
    cereal::size_type count = 0;
    archive(cereal::make_size_tag(count));
    // The count has to be read before this line, as it sizes the vector. Building and freeing the
    // records is part of each timed round.
    std::vector<bench::Record> records(static_cast<std::size_t>(count));
    for (bench::Record& r : records) archive(r.model, r.dcs, r.units);
    benchmark::DoNotOptimize(records.data());
  }
}

BENCHMARK(StoreCereal)->Name("BM_Store/cereal")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCereal)->Name("BM_Load/cereal")->Unit(benchmark::kMillisecond);

}  // namespace
