// Storing and loading a million tags through a memory archive, against the
// least any store or load does: copying the texts, or making the strings.
// The cereal peers are in cereal_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "fixture.h"

namespace {

const std::string& StoredTags() {
  static const std::string bytes = [] {
    std::stringstream stream;
    OvRTArchive archive(static_cast<std::ostream&>(stream));
    bench::Tags().Serialize(archive);
    archive.Flush();
    return stream.str();
  }();
  return bytes;
}

void StoreArray(benchmark::State& state) {
  OvTagArray& tags = bench::Tags();
  std::stringstream stream(StoredTags());  // already as large as a store
  for (auto _ : state) {
    bench::Rewind(stream);
    OvRTArchive archive(static_cast<std::ostream&>(stream));
    tags.Serialize(archive);
    archive.Flush();
  }
}

// Each text copied into a buffer large enough for all of them.
void StoreMemcpy(benchmark::State& state) {
  const std::vector<bench::Record>& records = bench::Records();
  std::vector<char> buffer(bench::Payload().size());
  for (auto _ : state) {
    char* out = buffer.data();
    for (const bench::Record& r : records) {
      std::memcpy(out, r.model.data(), r.model.size());
      out += r.model.size();
      std::memcpy(out, r.dcs.data(), r.dcs.size());
      out += r.dcs.size();
      std::memcpy(out, r.units.data(), r.units.size());
      out += r.units.size();
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}

void LoadArray(benchmark::State& state) {
  std::stringstream stream(StoredTags());
  for (auto _ : state) {
    bench::Rewind(stream);
    OvRTArchive archive(static_cast<std::istream&>(stream));
    OvTagArray tags;
    tags.Serialize(archive);
    benchmark::DoNotOptimize(tags[0]);
  }
}

// Every text made as a string from one buffer of all of them.
void LoadStrings(benchmark::State& state) {
  const std::string& payload = bench::Payload();
  const std::vector<std::uint32_t>& lengths = bench::Lengths();
  for (auto _ : state) {
    std::vector<bench::Record> records(lengths.size() / 3);
    const char* in = payload.data();
    const std::uint32_t* length = lengths.data();
    for (bench::Record& r : records) {
      r.model.assign(in, *length);
      in += *length++;
      r.dcs.assign(in, *length);
      in += *length++;
      r.units.assign(in, *length);
      in += *length++;
    }
    benchmark::DoNotOptimize(records.data());
  }
}

// What loading through OvTag::Serialize's 1024-byte buffer costs before any
// archive work: each text copied into the buffer and terminated, then
// measured and assigned to its field.
void LoadViaBuffer(benchmark::State& state) {
  const std::string& payload = bench::Payload();
  const std::vector<std::uint32_t>& lengths = bench::Lengths();
  for (auto _ : state) {
    std::vector<bench::Record> records(lengths.size() / 3);
    const char* in = payload.data();
    const std::uint32_t* length = lengths.data();
    char buffer[1024];
    auto take = [&](std::string& field) {
      std::memcpy(buffer, in, *length);
      buffer[*length] = '\0';
      field = buffer;
      in += *length++;
    };
    for (bench::Record& r : records) {
      take(r.model);
      take(r.dcs);
      take(r.units);
    }
    benchmark::DoNotOptimize(records.data());
  }
}

BENCHMARK(StoreArray)->Name("BM_Store/ruvo")->Unit(benchmark::kMillisecond);
BENCHMARK(StoreMemcpy)->Name("BM_Store/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadArray)->Name("BM_Load/ruvo")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadStrings)->Name("BM_Load/strings")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadViaBuffer)
    ->Name("BM_Load/via_buffer")
    ->Unit(benchmark::kMillisecond);

}  // namespace
