#!/usr/bin/env bash
# CI: `bash .ci/release_build.sh BUILD TARGET...` configures the Release
# build (warnings as errors, tests, tools and benchmarks, no examples) in
# BUILD and builds the TARGETs there. The steps that want a Release build
# (lists, benchmarks) share this one configuration, so that run one after
# the other on one BUILD, the second compiles only what the first did not.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
shift
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRUVO_WARNINGS_AS_ERRORS=ON \
  -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "$@"
