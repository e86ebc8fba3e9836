// lint beside the reading of the same list, on lists made by
// benchmarks/review_lint.py, which runs this binary and times pandas on
// the same lists in the same run (docs/performance.md).
//
//   RUVO_LINT_LISTS=a.csv,b.csv review_benchmarks [--benchmark_... flags]
//
// For each list (named for its count of tags):
//   BM_Lint/ruvo/N              lintTags with every kind
//   BM_Lint/ruvo_no_repeats/N   without the two duplicate kinds (--ignore)
//   BM_ReadList/N               readTagSource of the list, as import reads
//                               it before storing the archive
//   BM_Import/N                 import's whole work: that, then the archive
//                               stored beside the list (storeTagArchive)
// A case's time is the whole pass, once an iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_source.h"
#include "ruvo_review/lint.h"

namespace {

// The list read once for all the lint cases of its size: the last one
// read, so that at most one is held.
ruvo_lists::TagSource& sourceOf(const std::string& path) {
  static std::string held;
  static std::unique_ptr<ruvo_lists::TagSource> source;
  if (held != path) {
    source.reset();
    source = std::make_unique<ruvo_lists::TagSource>(
        ruvo_lists::readTagSource(path, ruvo_lists::ListReading()));
    held = path;
  }
  return *source;
}

void lint(benchmark::State& state, const std::string& path, bool repeats) {
  ruvo_lists::TagSource& source = sourceOf(path);
  std::set<ruvo_review::FindingKind> ignored;
  if (!repeats)
    ignored = {ruvo_review::FindingKind::kDuplicateModelName,
               ruvo_review::FindingKind::kDuplicateDcsName};
  std::size_t findings = 0;
  for (auto _ : state) {
    const ruvo_review::LintResult result =
        ruvo_review::lintTags(source, ignored);
    findings = result.findings.size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["tags"] = static_cast<double>(source.tags.GetTagCount());
  state.counters["findings"] = static_cast<double>(findings);
}

void readList(benchmark::State& state, const std::string& path) {
  int tags = 0;
  for (auto _ : state) {
    ruvo_lists::TagSource source =
        ruvo_lists::readTagSource(path, ruvo_lists::ListReading());
    tags = source.tags.GetTagCount();
    benchmark::DoNotOptimize(tags);
    // Freeing the tags is part of neither import's reading nor lint.
    state.PauseTiming();
    source = ruvo_lists::TagSource();
    state.ResumeTiming();
  }
  state.counters["tags"] = tags;
}

void import(benchmark::State& state, const std::string& path) {
  const std::string archive = path + ".tags";
  for (auto _ : state) {
    ruvo_lists::TagSource source =
        ruvo_lists::readTagSource(path, ruvo_lists::ListReading());
    ruvo_lists::storeTagArchive(archive, source.tags);
    state.PauseTiming();
    source = ruvo_lists::TagSource();
    state.ResumeTiming();
  }
  std::remove(archive.c_str());
}

// "lint_1000000.csv" -> "1000000".
std::string sizeOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t digits = name.find_first_of("0123456789");
  const std::size_t end = name.find('.', digits);
  return digits == std::string::npos ? name : name.substr(digits, end - digits);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* lists = std::getenv("RUVO_LINT_LISTS");
  if (!lists || !*lists) {
    std::fprintf(stderr, "set RUVO_LINT_LISTS to the lists to lint\n");
    return 2;
  }
  std::stringstream paths(lists);
  for (std::string path; std::getline(paths, path, ',');) {
    const std::string n = sizeOf(path);
    for (const bool repeats : {true, false})
      benchmark::RegisterBenchmark(
          ("BM_Lint/" + std::string(repeats ? "ruvo" : "ruvo_no_repeats") +
           "/" + n)
              .c_str(),
          [path, repeats](benchmark::State& state) {
            lint(state, path, repeats);
          })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    benchmark::RegisterBenchmark(
        ("BM_ReadList/" + n).c_str(),
        [path](benchmark::State& state) { readList(state, path); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        ("BM_Import/" + n).c_str(),
        [path](benchmark::State& state) { import(state, path); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
