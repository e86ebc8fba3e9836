#!/usr/bin/env bash
# CI: tag lists against a real spreadsheet program. Makes the LibreOffice
# fixtures again and checks they are the committed ones, runs the round trip
# through LibreOffice (export, .xlsx, CSV and tab-separated text, import),
# and runs the list import benchmark once (a smoke test; times are not
# judged here, see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake g++ make pkg-config libreoffice-calc-nogui \
  python3 python3-openpyxl python3-pandas time >/dev/null

# The fixtures, as this machine's LibreOffice writes them (sheet.xlsx itself
# carries the time it was made).
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
/usr/bin/python3 tests/tool/data/lists/make_lists.py "$fresh" 2>/dev/null
for made in "$fresh"/*; do
  name=$(basename "$made")
  [ "$name" = sheet.xlsx ] && continue
  cmp "$made" "tests/tool/data/lists/$name"
done
echo "the LibreOffice fixtures are as committed"

build=${RUVO_LISTS_BUILD:-build/lists}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRUVO_WARNINGS_AS_ERRORS=ON \
  -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j 4 --target ruvo_tagtool ruvo_fixture_archive
ctest --test-dir "$build" -L spreadsheet --output-on-failure --no-tests=error

/usr/bin/python3 benchmarks/list_import.py "$build" --repetitions 1 \
  --report-only
