#!/usr/bin/env bash
# CI: a test whose optional module is missing is a skip, never a failure.
# Runs the preset build's Python suites (made by the "tests" step) with
# mypy, numpy and pandas made unimportable, through a usercustomize module
# that Python's site loads from PYTHONUSERBASE; the suites that need them
# must be reported as skipped and the run must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3

userbase=$(mktemp -d)
trap 'rm -rf "$userbase"' EXIT
site=$(PYTHONUSERBASE=$userbase $python -c 'import site; print(site.getusersitepackages())')
mkdir -p "$site"
cat >"$site/usercustomize.py" <<'PY'
import sys


class _Missing:
    """Finds mypy, numpy and pandas missing, as on a machine without them."""

    def find_spec(self, name, path=None, target=None):
        if name.split(".")[0] in ("mypy", "numpy", "pandas"):
            raise ModuleNotFoundError(f"No module named '{name}'", name=name)
        return None


sys.meta_path.insert(0, _Missing())
PY

out=$(PYTHONUSERBASE=$userbase ctest --preset dev -L python 2>&1) ||
  { echo "$out"; echo "FAILED: a missing module failed a test" >&2; exit 1; }
echo "$out" | tail -n 12
for suite in typing select dataframe; do
  grep -E -q -- "- python\.$suite \(Skipped\)" <<<"$out" ||
    { echo "FAILED: python.$suite was not skipped" >&2; exit 1; }
done
