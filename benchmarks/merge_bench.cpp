// The tool's three-way merge beside git merge-file, each run as the process
// a user runs: `ruvo_tagtool merge` of three archives (base, ours, theirs)
// and `git merge-file -p` of the same three lists as CSV, at 10^5, 10^6 and
// 10^7 tags (RUVO_MERGE_BENCH_MAX caps the size: CI's smoke run). Each side
// changes a tag in fifty: ours changes units, removes and adds tags;
// theirs changes DCS names, removes and adds others, none within three
// lines of ours', so that git merges the CSV cleanly too. The "repeats"
// lists give 10^4 tags one model name. BM_MergeRows: the merge of three
// lists of 10^6 rows of 17 columns beside import of one of them and beside
// pandas (benchmarks/merge_rows_pandas.py, run as a child). Counters:
// the time per tag, and the process's peak resident memory over its
// inputs' bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "python_peer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const kUnits[] = {"m3/h", "degC", "bar", "kg/h",
                              "%",    "kW",   "rpm", "mm"};
constexpr std::size_t kRepeats = 10000;

struct Tag {
  std::string model, dcs, units;
};

// Tag i of the base, and what each side makes of the tags around it.
Tag baseTag(std::size_t i, bool repeats) {
  char model[64], dcs[32];
  if (repeats && i < kRepeats)
    std::snprintf(model, sizeof model, "pump");
  else
    std::snprintf(model, sizeof model, "area%02zu.unit%03zu.tag%07zu", i % 97,
                  i % 991, i);
  std::snprintf(dcs, sizeof dcs, "FIC-%07zu", i);
  return {model, dcs, kUnits[i % 8]};
}

// The tags of `version` (0 base, 1 ours, 2 theirs), in order.
template <typename Each>
void eachTag(std::size_t count, int version, bool repeats, Each each) {
  for (std::size_t i = 0; i < count; ++i) {
    Tag tag = baseTag(i, repeats);
    const std::size_t at = i % 50;
    if (version == 1 && at == 7) tag.units = "K";
    if (version == 2 && at == 31) tag.dcs[0] = 'T';
    const bool removed =
        (version == 1 && at == 19) || (version == 2 && at == 43);
    if (!removed) each(tag);
    if ((version == 1 && at == 13) || (version == 2 && at == 37)) {
      char model[64];
      std::snprintf(model, sizeof model, "new.%s.%07zu",
                    version == 1 ? "ours" : "theirs", i);
      each(Tag{model, "Unknown", "Unknown"});
    }
  }
}

std::size_t countOf(std::size_t count, int version, bool repeats) {
  std::size_t n = 0;
  eachTag(count, version, repeats, [&n](const Tag&) { ++n; });
  return n;
}

struct Lists {
  fs::path folder;
  std::uintmax_t archiveBytes = 0, csvBytes = 0;
};

const char* const kNames[] = {"base", "ours", "theirs"};

// The three versions as archives and as CSV, made once per size.
const Lists& listsOf(std::size_t count, bool repeats) {
  static std::map<std::pair<std::size_t, bool>, Lists> made;
  auto found = made.find({count, repeats});
  if (found != made.end()) return found->second;
  Lists lists;
  // RUVO_MERGE_BENCH_DIR: the lists are made there and kept (to profile).
  const char* kept = std::getenv("RUVO_MERGE_BENCH_DIR");
  lists.folder = (kept ? fs::path(kept) : fs::temp_directory_path()) /
                 ("ruvo_merge_bench_" + std::to_string(::getpid()) + "_" +
                  std::to_string(count) + (repeats ? "_repeats" : ""));
  fs::create_directories(lists.folder);
  for (int version = 0; version < 3; ++version) {
    const fs::path stem = lists.folder / kNames[version];
    {
      std::ofstream out(stem.string() + ".tags", std::ios::binary);
      OvRTArchive archive(out);
      archive.WriteString("<StartTagArray>");
      archive << 1 << static_cast<int>(countOf(count, version, repeats));
      eachTag(count, version, repeats, [&archive](const Tag& tag) {
        archive.WriteString(tag.model.c_str());
        archive.WriteString(tag.dcs.c_str());
        archive.WriteString(tag.units.c_str());
      });
      archive.WriteString("<EndTagArray>");
      archive.Flush();
    }
    {
      std::ofstream out(stem.string() + ".csv", std::ios::binary);
      out << "Model name,DCS name,Units\n";
      eachTag(count, version, repeats, [&out](const Tag& tag) {
        out << tag.model << ',' << tag.dcs << ',' << tag.units << '\n';
      });
    }
    lists.archiveBytes += fs::file_size(stem.string() + ".tags");
    lists.csvBytes += fs::file_size(stem.string() + ".csv");
  }
  return made.emplace(std::make_pair(count, repeats), lists).first->second;
}

// Runs `argv` (standard output to `output`), and gives its peak resident
// bytes; throws when it fails.
std::uintmax_t run(const std::vector<std::string>& argv,
                   const std::string& output) {
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot run " + argv[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + " failed");
  return static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024;
}

std::size_t maxSize() {
  const char* cap = std::getenv("RUVO_MERGE_BENCH_MAX");
  return cap ? static_cast<std::size_t>(std::strtod(cap, nullptr)) : SIZE_MAX;
}

void report(benchmark::State& state, std::size_t count, std::uintmax_t peak,
            std::uintmax_t inputs) {
  state.counters["per_tag"] =
      benchmark::Counter(static_cast<double>(count),
                         benchmark::Counter::kIsIterationInvariantRate |
                             benchmark::Counter::kInvert);
  state.counters["peak_over_inputs"] =
      static_cast<double>(peak) / static_cast<double>(inputs);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

// Times the command `argvIn(folder)` writing `out` in the lists' folder
// ("": nowhere), and reports its peak beside the inputs' bytes.
template <typename Argv>
void timeMerge(benchmark::State& state, bool repeats, Argv argvIn,
               const std::string& out, std::uintmax_t Lists::*inputBytes) {
  const auto count = static_cast<std::size_t>(state.range(0));
  if (count > maxSize())
    return state.SkipWithError("over RUVO_MERGE_BENCH_MAX");
  const Lists& lists = listsOf(count, repeats);
  const std::string at = lists.folder.string() + "/";
  const std::vector<std::string> argv = argvIn(at);
  std::uintmax_t peak = 0;
  for (auto _ : state)
    peak = std::max(peak, run(argv, out.empty() ? "/dev/null" : at + out));
  report(state, count, peak, lists.*inputBytes);
}

void mergeTool(benchmark::State& state, bool repeats) {
  timeMerge(
      state, repeats,
      [](const std::string& at) {
        return std::vector<std::string>{
            RUVO_TAGTOOL,       "merge", at + "base.tags",  at + "ours.tags",
            at + "theirs.tags", "-o",    at + "merged.tags"};
      },
      "", &Lists::archiveBytes);
}

void gitMergeFile(benchmark::State& state, bool repeats) {
  timeMerge(
      state, repeats,
      [](const std::string& at) {
        return std::vector<std::string>{
            "git",           "merge-file",    "-p",
            at + "ours.csv", at + "base.csv", at + "theirs.csv"};
      },
      "merged.csv", &Lists::csvBytes);
}

// Lists of 17 columns in the shape an OPC server exports (a byte-order
// mark, quoted names, descriptions with umlauts), merged row by row,
// beside import of the base list: ours changes the units of a row in a
// hundred, theirs the description of another, removes a row in a
// thousand and adds one.
const fs::path& wideLists(std::size_t count) {
  static std::map<std::size_t, fs::path> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  const char* kept = std::getenv("RUVO_MERGE_BENCH_DIR");
  const fs::path folder = (kept ? fs::path(kept) : fs::temp_directory_path()) /
                          ("ruvo_merge_bench_" + std::to_string(::getpid()) +
                           "_wide_" + std::to_string(count));
  fs::create_directories(folder);
  for (int version = 0; version < 3; ++version) {
    std::ofstream out(folder / (std::string(kNames[version]) + ".csv"),
                      std::ios::binary);
    out << "\xEF\xBB\xBF"
           "Tag Name,Address,Data Type,Respect Data Type,Client Access,Scan "
           "Rate,Scaling,Raw Low,Raw High,Scaled Low,Scaled High,Scaled Data "
           "Type,Clamp Low,Clamp High,Eng Units,Description,Negate Value\n";
    for (std::size_t i = 0; i < count; ++i) {
      if (version == 2 && i % 1000 == 500) continue;
      const std::string units = version == 1 && i % 100 == 1 ? "m/s"
                                : i % 3 == 0                 ? ""
                                                             : "mm";
      const char* changed = version == 2 && i % 100 == 51 ? " (neu)" : "";
      out << "\"Kanal" << i % 97 << ".Geraet" << i / 97 << ".Wert\",\"K"
          << 10000 + i / 8 << '.' << i % 8 << "\",Word,1,R/W,"
          << 100 + 50 * (i % 4) << ",,,,,,,,," << units
          << ",\"Messwert f\xC3\xBCr Ger\xC3\xA4t " << i << changed << "\",\n";
      if (version == 2 && i % 1000 == 700)
        out << "\"Neu." << i << "\",\"N" << i << "\",Word,1,R/W,100,,,,,,,,,"
            << "bar,\"neu\",\n";
    }
  }
  return made.emplace(count, folder).first->second;
}

// Times the tool run with `args` on the wide lists' folder (`at`), and
// reports its peak beside `lists` of the lists' bytes.
template <typename Args>
void timeWide(benchmark::State& state, Args args, std::uintmax_t lists) {
  const auto count = static_cast<std::size_t>(state.range(0));
  if (count > maxSize())
    return state.SkipWithError("over RUVO_MERGE_BENCH_MAX");
  const std::string at = wideLists(count).string() + "/";
  std::vector<std::string> argv = {RUVO_TAGTOOL};
  for (std::string& arg : args(at)) argv.push_back(std::move(arg));
  std::uintmax_t peak = 0;
  for (auto _ : state) peak = std::max(peak, run(argv, "/dev/null"));
  report(state, count, peak, lists * fs::file_size(at + "base.csv"));
}

void BM_MergeRows_ruvo(benchmark::State& state) {
  timeWide(
      state,
      [](const std::string& at) {
        return std::vector<std::string>{"merge",
                                        "--columns",
                                        "Address,Tag Name,Eng Units",
                                        "--key",
                                        "dcs",
                                        at + "base.csv",
                                        at + "ours.csv",
                                        at + "theirs.csv",
                                        "-o",
                                        at + "merged.csv"};
      },
      3);
}

void BM_MergeRows_import(benchmark::State& state) {
  timeWide(
      state,
      [](const std::string& at) {
        return std::vector<std::string>{
            "import",        "--columns", "Address,Tag Name,Eng Units",
            at + "base.csv", "-o",        at + "base.tags"};
      },
      1);
}

// pandas (benchmarks/merge_rows_pandas.py): read_csv of the three lists,
// outer merges on the key, each side's changed cells, to_csv; the time of
// that work as the script reports it.
void BM_MergeRows_pandas(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  if (count > maxSize())
    return state.SkipWithError("over RUVO_MERGE_BENCH_MAX");
  const std::string at = wideLists(count).string() + "/";
  const std::string command = "/usr/bin/python3 '" RUVO_BENCH_SOURCE_DIR
                              "/merge_rows_pandas.py' '" +
                              at + "base.csv' '" + at + "ours.csv' '" + at +
                              "theirs.csv' '" + at + "pandas.csv' 'Tag Name'";
  timePythonPeer(state, command);
}

void BM_Merge_ruvo(benchmark::State& state) { mergeTool(state, false); }
void BM_Merge_git_merge_file(benchmark::State& state) {
  gitMergeFile(state, false);
}
void BM_MergeRepeats_ruvo(benchmark::State& state) { mergeTool(state, true); }
void BM_MergeRepeats_git_merge_file(benchmark::State& state) {
  gitMergeFile(state, true);
}

#define RUVO_MERGE_SIZES              \
  ->Arg(100000)                       \
      ->Arg(1000000)                  \
      ->Arg(10000000)                 \
      ->Unit(benchmark::kMillisecond) \
      ->UseRealTime()                 \
      ->Iterations(1)

BENCHMARK(BM_Merge_ruvo) RUVO_MERGE_SIZES;
BENCHMARK(BM_Merge_git_merge_file) RUVO_MERGE_SIZES;
BENCHMARK(BM_MergeRepeats_ruvo) RUVO_MERGE_SIZES;
BENCHMARK(BM_MergeRepeats_git_merge_file) RUVO_MERGE_SIZES;
BENCHMARK(BM_MergeRows_ruvo)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_MergeRows_import)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_MergeRows_pandas)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The lists made for the cases.
  if (std::getenv("RUVO_MERGE_BENCH_DIR")) return 0;
  std::error_code ec;
  for (const auto& entry :
       fs::directory_iterator(fs::temp_directory_path(), ec))
    if (entry.path().filename().string().rfind(
            "ruvo_merge_bench_" + std::to_string(::getpid()) + "_", 0) == 0)
      fs::remove_all(entry.path(), ec);
  return 0;
}
