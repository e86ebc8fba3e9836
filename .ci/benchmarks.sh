#!/usr/bin/env bash
# CI: build the benchmarks (with cereal, their benchmark-only peer) and run
# every case once, briefly, as a smoke test. Times are never judged here: CI
# machines are too noisy for that (see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends libcereal-dev python3 >/dev/null

build=${RUVO_BENCH_BUILD:-build/benchmarks}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DRUVO_WARNINGS_AS_ERRORS=ON -DRUVO_BUILD_TESTS=OFF \
  -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_BUILD_TOOLS=OFF
cmake --build "$build" --target ruvo_benchmarks -j 8

# Every case once, through the ratio script so that it is exercised too.
# This Google Benchmark (1.7) takes the minimum time as plain seconds.
python3 benchmarks/compare.py "$build/benchmarks/ruvo_benchmarks" \
  --repetitions 1 --report-only --benchmark_min_time=0.01
