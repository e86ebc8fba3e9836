// Timing a peer written in Python (a pandas script) from a benchmark: the
// script prints the seconds its own work took, which become the
// iteration's time, so that the interpreter's start is not counted.
#ifndef RUVO_BENCHMARKS_PYTHON_PEER_H
#define RUVO_BENCHMARKS_PYTHON_PEER_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

// Runs `command` (a shell command line) once an iteration; a script that
// does not run, or prints no time, skips the case naming pandas.
inline void timePythonPeer(benchmark::State& state,
                           const std::string& command) {
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> child(popen(command.c_str(), "r"),
                                                pclose);
    double seconds = -1;
    if (!child || std::fscanf(child.get(), "%lf", &seconds) != 1 ||
        seconds < 0) {
      state.SkipWithError("pandas did not run (Debian's python3-pandas)");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

#endif  // RUVO_BENCHMARKS_PYTHON_PEER_H
