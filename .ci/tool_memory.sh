#!/usr/bin/env bash
# CI: the tool's peak memory on a million-tag archive, once, as a smoke test
# of benchmarks/tool_memory.sh (figures are reported, not judged).
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh time

build=${RUVO_TEST_BUILD:-build/dev}
cmake --build "$build" --target ruvo_tagtool ruvo_fixture_archive \
  array_resident
bash benchmarks/tool_memory.sh "$build"
