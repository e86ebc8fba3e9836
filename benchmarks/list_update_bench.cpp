// export --into beside import of the same list and beside pandas: a list
// of 10^6 rows of 17 columns in the shape an OPC server exports, updated
// with an archive whose tags differ from it in a few rows (1 % of units
// changed, 0.1 % of tags gone, 0.1 % new). Each case is timed in wall time
// as the tool does the work: read the files, do the work, write the
// result. pandas runs as a child process (benchmarks/
// list_update_pandas.py) that reports the time of its own work.
//
//   list_update_benchmarks [--benchmark_... flags]
//
// The files are made in the temporary directory and removed at the end,
// unless RUVO_BENCH_KEEP is set (to time the tool's own processes on them).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "OvTagArray.h"
#include "python_peer.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/list_update.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_list.h"

#ifndef RUVO_BENCH_SOURCE_DIR
#define RUVO_BENCH_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;
using namespace ruvo_lists;

constexpr int kRows = 1000000;

// The files every case reads, made once, removed at exit.
struct Fixture {
  fs::path dir, list, update, archive;

  Fixture() {
    dir = fs::temp_directory_path() /
          ("ruvo_list_update_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    list = dir / "opc.csv";
    update = dir / "update.csv";
    archive = dir / "update.tags";
    std::string text = "\xEF\xBB\xBF";
    text +=
        "Tag Name,Address,Data Type,Respect Data Type,Client Access,Scan "
        "Rate,Scaling,Raw Low,Raw High,Scaled Low,Scaled High,Scaled Data "
        "Type,Clamp Low,Clamp High,Eng Units,Description,Negate Value\n";
    std::string map = "Model name,DCS name,Units\n";
    OvTagArray tags;
    tags.SetTagCount(kRows);
    int count = 0;
    for (int i = 0; i < kRows; ++i) {
      const std::string name = "Kanal" + std::to_string(i % 97) + ".Geraet" +
                               std::to_string(i / 97) + ".Wert";
      const std::string address =
          "K" + std::to_string(10000 + i / 8) + "." + std::to_string(i % 8);
      const std::string units = i % 3 == 0 ? "" : "mm";
      text += "\"" + name + "\",\"" + address + "\",Word,1,R/W," +
              std::to_string(100 + 50 * (i % 4)) + ",,,,,,,,," + units +
              ",\"Messwert f\xC3\xBCr Ger\xC3\xA4t " + std::to_string(i) +
              (i % 1000 == 7 ? " sind \"0\"\"" : "\"") + ",\n";
      if (i % 1000 == 500) continue;  // gone from the archive
      const std::string newUnits = i % 100 == 1 ? "m/s" : units;
      tags[count].SetModelName(address.c_str());
      tags[count].SetDCSName(name.c_str());
      tags[count].SetUnits(newUnits.c_str());
      ++count;
      map += address + "," + name + "," + newUnits + "\n";
    }
    // SetTagCount starts the array anew: the rows that went (one in 1000)
    // are as many as the tags that come.
    for (int k = 0; k < kRows / 1000; ++k) {
      const std::string name = "Neu." + std::to_string(k);
      tags[count + k].SetModelName(("N" + std::to_string(k)).c_str());
      tags[count + k].SetDCSName(name.c_str());
      tags[count + k].SetUnits("bar");
      map += "N" + std::to_string(k) + "," + name + ",bar\n";
    }
    std::ofstream(list, std::ios::binary) << text;
    std::ofstream(update, std::ios::binary) << map;
    storeTagArchive(archive.string(), tags);
  }
  ~Fixture() {
    std::error_code ignored;
    if (!std::getenv("RUVO_BENCH_KEEP")) fs::remove_all(dir, ignored);
  }
};

const Fixture& fixture() {
  static const Fixture made;
  return made;
}

ListOptions opcColumns() {
  ListOptions options;
  options.format = ListFormat::kCsv;
  options.columns = {"Address", "Tag Name", "Eng Units"};
  return options;
}

// What `ruvo_tagtool import LIST --columns ... -o ARCHIVE` does.
void BM_ListUpdate_import(benchmark::State& state) {
  const Fixture& files = fixture();
  const std::string out = (files.dir / "imported.tags").string();
  const ListOptions options = opcColumns();
  for (auto _ : state) {
    TagList read = readTagList(files.list.string(),
                               readInput(files.list.string()), options, false);
    storeTagArchive(out, read.tags);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// What `ruvo_tagtool export ARCHIVE --into LIST --columns ... -o OUT` does.
void BM_ListUpdate_export_into(benchmark::State& state) {
  const Fixture& files = fixture();
  const std::string out = (files.dir / "written.csv").string();
  const ListOptions options = opcColumns();
  ListUpdate update;
  for (auto _ : state) {
    const ListRows rows = ListRows::read(
        files.list.string(), readInput(files.list.string()), options);
    LoadedArchive loaded = loadTagArchiveFile(files.archive.string());
    writeOutput(out, [&](std::ostream& stream) {
      update = updateList(rows, loaded.tags, 1, "update.tags", stream);
    });
  }
  state.counters["changed"] = static_cast<double>(update.changed);
  state.counters["went"] = static_cast<double>(update.went);
  state.counters["came"] = static_cast<double>(update.came);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// pandas: read_csv of the list and of the update, merge, to_csv.
void BM_ListUpdate_pandas(benchmark::State& state) {
  const Fixture& files = fixture();
  const std::string command =
      "/usr/bin/python3 '" RUVO_BENCH_SOURCE_DIR "/list_update_pandas.py' '" +
      files.list.string() + "' '" + files.update.string() + "' '" +
      (files.dir / "pandas.csv").string() + "' 'Tag Name'";
  timePythonPeer(state, command);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_ListUpdate_import)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListUpdate_export_into)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ListUpdate_pandas)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
