#!/usr/bin/env bash
# CI: build the benchmarks (with cereal, their benchmark-only peer) in the
# Release build the lists step uses too, and run every case once, briefly,
# as a smoke test. Times are never judged here: CI machines are too noisy
# for that (see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh libcereal-dev python3

build=${RUVO_BENCH_BUILD:-build/release}
bash .ci/release_build.sh "$build" ruvo_benchmarks ruvo_benchmarks_warm \
  list_update_benchmarks ruvo_merge_benchmarks

# Every case once, through the ratio script so that it is exercised too.
# This Google Benchmark (1.7) takes the minimum time as plain seconds.
python3 benchmarks/compare.py "$build/benchmarks/ruvo_benchmarks" \
  --repetitions 1 --report-only --benchmark_min_time=0.01
# The same cases on a warm heap (freed memory kept and reused).
python3 benchmarks/compare.py "$build/benchmarks/ruvo_benchmarks_warm" \
  --repetitions 1 --report-only --benchmark_min_time=0.01
# export --into beside import and pandas, each case once (a list of 10^6
# rows is made first; pandas' case is skipped where pandas is missing).
"$build/benchmarks/list_update_benchmarks" --benchmark_min_time=0.01

# The merge beside git merge-file, at its smallest size only.
RUVO_MERGE_BENCH_MAX=100000 "$build/benchmarks/ruvo_merge_benchmarks" \
  --benchmark_filter='/100000/'
