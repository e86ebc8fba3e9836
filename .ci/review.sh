#!/usr/bin/env bash
# CI: diff beside daff, a smoke run of benchmarks/review_diff.sh on 2000
# tags, and lint beside pandas and import, one of benchmarks/review_lint.py
# (times are not judged here; docs/performance.md has the figures).
# The review's other tests (real git, headless Chromium, LibreOffice) run
# in the test and lists steps.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${RUVO_TEST_BUILD:-build/dev}
cmake --build "$build" --target ruvo_tagtool review_benchmarks
RUVO_REVIEW_SMOKE=1 bash benchmarks/review_diff.sh "$build"
/usr/bin/python3 benchmarks/review_lint.py "$build" --sizes 2000 20000 \
  --repetitions 1 --report-only
