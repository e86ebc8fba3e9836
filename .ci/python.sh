#!/usr/bin/env bash
# CI: the ruvo_tag Python module. Its pytest suites in the preset builds
# (plain and under AddressSanitizer; from .ci/run, whose tests and sanitizer
# steps have run them, only seen to be there), `pip install .` from a clean
# clone into a venv (offline, no build isolation) with its tests run against
# the installed package, and the speed script once as a smoke test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh \
  cmake g++ make git python3 python3-dev python3-venv python3-pip \
  pybind11-dev python3-pytest python3-numpy python3-pandas python3-mypy

# Debian's interpreter, whatever else is first on PATH.
python=/usr/bin/python3

if [ "${RUVO_CI_SUITES_DONE:-}" = 1 ]; then
  # .ci/run's tests and sanitizer steps ran every suite of these builds:
  # here it is enough that the Python ones were among them.
  for preset in dev asan; do
    grep -q '^RUVO_BUILD_PYTHON:BOOL=ON$' "build/$preset/CMakeCache.txt" &&
      grep -q "^_Python3_EXECUTABLE:INTERNAL=$python\$" \
        "build/$preset/CMakeCache.txt" ||
      { echo "FAILED: build/$preset has no Python module for $python" >&2; exit 1; }
    suites=$(ctest --preset "$preset" -N -L python | sed -n 's/^Total Tests: //p')
    [ "${suites:-0}" -gt 0 ] ||
      { echo "FAILED: build/$preset has no Python suites" >&2; exit 1; }
    echo "--- pytest suites of build/$preset: $suites, run by an earlier step of .ci/run"
  done
else
  echo "--- pytest suites, release build"
  cmake --preset dev -DRUVO_BUILD_PYTHON=ON -DPython3_EXECUTABLE=$python >/dev/null
  cmake --build --preset dev
  ctest --preset dev -L python

  echo "--- pytest suites under AddressSanitizer and UBSan"
  cmake --preset asan -DRUVO_BUILD_PYTHON=ON -DPython3_EXECUTABLE=$python >/dev/null
  cmake --build --preset asan
  ctest --preset asan -L python
fi

echo "--- pip install from a clean clone"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone -q --no-local . "$scratch/clone"
(
  cd "$scratch/clone"
  $python -m venv --system-site-packages .venv
  .venv/bin/pip install -q --no-build-isolation --no-cache-dir .
  # The build happened elsewhere: nothing but the venv is new in the tree.
  left=$(git status --porcelain --ignored | grep -v '^!! .venv/$' || true)
  if [ -n "$left" ]; then
    echo "pip install left files in the source tree:"; echo "$left"; exit 1
  fi
  cd "$scratch"
  clone/.venv/bin/python -c 'import ruvo_tag, sys; print(ruvo_tag.__version__, ruvo_tag.__file__); sys.exit(ruvo_tag.__file__.find("site-packages") < 0)'
  PYTHONDONTWRITEBYTECODE=1 clone/.venv/bin/python -m pytest -q \
    -p no:cacheprovider clone/python/tests
)

echo "--- speed script, once (a smoke test; times are not judged)"
build=build/dev
$build/benchmarks/ruvo_fixture_archive "$scratch/fixture.tags"
PYTHONPATH=$build/python $python benchmarks/python_bench.py \
  "$scratch/fixture.tags" --repeat 1 --report-only
PYTHONPATH=$build/python $python benchmarks/python_read_bench.py \
  "$scratch/fixture.tags" --tags 20000 --repeat 1 --report-only
