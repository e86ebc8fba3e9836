// The text dump of a million tags, against writing the same seven pieces
// per tag with ostream::write, into the same sink.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <vector>

#include "OvTagArray.h"
#include "fixture.h"

namespace {

// A sink that keeps nothing: a fixed buffer refilled from its start, so the
// cost measured is the stream's and not the memory's.
class DiscardBuffer : public std::streambuf {
 public:
  DiscardBuffer() { setp(m_buffer, m_buffer + sizeof m_buffer); }

 protected:
  int_type overflow(int_type c) override {
    setp(m_buffer, m_buffer + sizeof m_buffer);
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      sputc(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }

 private:
  char m_buffer[64 * 1024];
};

void PrintArray(benchmark::State& state) {
  OvTagArray& tags = bench::Tags();
  DiscardBuffer sink;
  std::ostream os(&sink);
  for (auto _ : state) {
    tags.print(os, 10);
    benchmark::ClobberMemory();
  }
}

void PrintWrite(benchmark::State& state) {
  const std::vector<bench::Record>& records = bench::Records();
  DiscardBuffer sink;
  std::ostream os(&sink);
  auto put = [&os](const std::string& text) {
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  for (auto _ : state) {
    for (const bench::Record& r : records) {
      os.write("Name:\t", 6);
      put(r.model);
      os.write("\tDCS Name:\t", 11);
      put(r.dcs);
      os.write("\tUnits:\t", 8);
      put(r.units);
      os.write("\n", 1);
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(PrintArray)->Name("BM_Print/ruvo")->Unit(benchmark::kMillisecond);
BENCHMARK(PrintWrite)
    ->Name("BM_Print/ostream_write")
    ->Unit(benchmark::kMillisecond);

}  // namespace
