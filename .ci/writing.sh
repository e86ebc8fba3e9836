#!/usr/bin/env bash
# CI: the tool's file-writing tests under strace (killed at every system
# call, interrupted mid-write, a refused O_TMPFILE) and on a full disk, on
# the build the "tests" step made. Without strace (or, for the full disk,
# root) they skip, so here they must run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh strace util-linux

build=${RUVO_TEST_BUILD:-build/dev}
ctest --test-dir "$build" -R '^tool\.writing\.' --output-on-failure \
  --no-tests=error -V | tee "$build/writing.log" | grep -E "^[0-9]+/[0-9]+ Test|killed at|tried with|SKIPPED"
for case in kills named_file interrupted full_disk; do
  if grep -q "tool.writing.$case .*Skipped" "$build/writing.log"; then
    echo "tool.writing.$case was skipped; it must run in CI" >&2
    exit 1
  fi
done
