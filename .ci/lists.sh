#!/usr/bin/env bash
# CI: tag lists against a real spreadsheet program. Makes the LibreOffice
# fixtures again and checks they are the committed ones, runs the round trip
# through LibreOffice (export, .xlsx, CSV and tab-separated text, import),
# remakes the workbook fixtures (openpyxl, XlsxWriter, LibreOffice) and
# checks they hold the cells the committed ones hold, and runs the list and
# workbook import benchmarks and the merged ranges one once (smoke tests;
# times are not judged here, see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh \
  cmake g++ make pkg-config libreoffice-calc-nogui \
  python3 python3-openpyxl python3-pandas python3-xlsxwriter time \
  libgtest-dev libzip-dev libexpat1-dev libxlsxwriter-dev zlib1g-dev

# The fixtures, as this machine's LibreOffice writes them (sheet.xlsx itself
# carries the time it was made).
fresh=$(mktemp -d)
workbooks=$(mktemp -d)
trap 'rm -rf "$fresh" "$workbooks"' EXIT
/usr/bin/python3 tests/tool/data/lists/make_lists.py "$fresh" 2>/dev/null
for made in "$fresh"/*; do
  name=$(basename "$made")
  [ "$name" = sheet.xlsx ] && continue
  cmp "$made" "tests/tool/data/lists/$name"
done
echo "the LibreOffice fixtures are as committed"

build=${RUVO_LISTS_BUILD:-build/release}
bash .ci/release_build.sh "$build" ruvo_tagtool ruvo_fixture_archive \
  workbook_tests workbook_libreoffice_tests workbook_read
ctest --test-dir "$build" -L spreadsheet --output-on-failure --no-tests=error

# The workbooks, as these writers make them today (each carries the time it
# was made, so their cells are compared, not their bytes).
/usr/bin/python3 tests/workbooks/data/make_workbooks.py "$workbooks"
for expected in tests/workbooks/data/*.cells.txt; do
  cmp "$expected" "$workbooks/$(basename "$expected")"
done
RUVO_WORKBOOK_FIXTURES="$workbooks" "$build/tests/workbooks/workbook_tests" \
  --gtest_filter='Writers/*:WorkbookFixture.*:WorkbookKindOf.*' --gtest_brief=1
echo "the remade workbook fixtures hold the committed cells"

/usr/bin/python3 benchmarks/list_import.py "$build" --repetitions 1 \
  --report-only
/usr/bin/python3 benchmarks/workbook_import.py "$build" --rows 10000 \
  --report-only
/usr/bin/python3 benchmarks/workbook_merges.py "$build" --ranges 20000 \
  --report-only
