#!/usr/bin/env bash
# CI: the public ABI of the preset build (made by the "tests" step) against
# the committed baseline. The CTest cases skip where abigail-tools is
# missing; here a skip is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
abi/check.sh . build/dev || status=$?
if [ "$status" -eq 77 ]; then
  echo "FAILED: the ABI check was skipped (is abigail-tools installed?)" >&2
  exit 1
fi
exit "$status"
