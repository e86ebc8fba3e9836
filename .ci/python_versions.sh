#!/usr/bin/env bash
# CI: `pip install` of ruvo_tag on every Python the package admits that this
# machine has (pyenv's interpreters, without numpy or pandas), from a clean
# clone and from an unpacked sdist that is packed again first (so it needs
# no git), offline: no build isolation, no index. Each install is imported
# and round-trips a small array. The interpreters run side by side, and
# share their compiles through ccache where it is installed: the libraries
# are compiled once for all the installs, the extension once an
# interpreter.
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/apt.sh cmake g++ make git pybind11-dev ccache

pythons=()
for python in "${PYENV_ROOT:-/root/.pyenv}"/versions/*/bin/python3; do
  [ -x "$python" ] || continue
  # requires-python = ">=3.8"
  "$python" -c 'import sys; sys.exit(sys.version_info < (3, 8))' &&
    pythons+=("$python")
done
if [ ${#pythons[@]} -eq 0 ]; then
  echo "no pyenv interpreters here: nothing to install on"
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone -q --no-local . "$scratch/src"

# What every install must do, with nothing but the standard library.
cat >"$scratch/smoke.py" <<'EOF'
import sys
import ruvo_tag
assert "site-packages" in ruvo_tag.__file__, ruvo_tag.__file__
tags = ruvo_tag.TagArray([("feed.flow", "FIC-1001.PV", "m3/h"),
                          ("caf\udce9", "TI-1.PV", "\u00b0C")])
again = ruvo_tag.loads(ruvo_tag.dumps(tags))
assert again == tags and again.select([0, 1]).to_records() == [
    ("caf\udce9", "TI-1.PV", "\u00b0C")], again.to_records()
try:
    import pandas  # noqa: F401
except ImportError:
    try:
        tags.to_dataframe()
        raise AssertionError("to_dataframe() worked without pandas")
    except ImportError as error:
        assert "needs pandas" in str(error), error
print(f"Python {sys.version.split()[0]}: ruvo_tag {ruvo_tag.__version__} "
      f"from {sys.argv[1]}, round trip ok")
EOF

# The compiles are shared through ccache, whose cache lasts this run only.
# Below $scratch it hashes paths relative to the build folder; the sources
# are always in a folder named src (the clone, and each unpacked sdist), and
# every build folder lies in a sibling of it: so a file compiled with the
# same flags is the same compile, whichever tree it is in.
if command -v ccache >/dev/null; then
  export CCACHE_DIR=$scratch/ccache CCACHE_BASEDIR=$scratch
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# install SOURCE NAME: a venv of $python with ruvo_tag built from SOURCE (a
# folder named src), in a temporary folder of the build backend that is in a
# sibling of SOURCE.
install() {
  local venv="$work/venv-$2" tmp
  "$python" -m venv "$venv"
  tmp=$(mktemp -d "$(dirname "$1")/tmp.XXXX")
  TMPDIR=$tmp "$venv/bin/pip" install -q --no-build-isolation --no-index \
    --no-cache-dir --disable-pip-version-check "$1"
  (cd "$work" && "$venv/bin/python" "$scratch/smoke.py" "$2")
}

# One interpreter: from the clone, then from its sdist. Once the first
# install from the clone is done, $scratch/compiled says so.
one() {
  local python=$1 work
  work=$(mktemp -d "$scratch/py.XXXX")
  install "$scratch/src" clone
  touch "$scratch/compiled"
  local backend=(-c 'import sys; sys.path.insert(0, sys.argv[1] + "/python/build_backend")
import ruvo_tag_build; print(ruvo_tag_build.build_sdist(sys.argv[2]))')
  local sdist
  sdist=$("$python" "${backend[@]}" "$scratch/src" "$work")
  mkdir "$work/src"
  tar -xzf "$work/$sdist" -C "$work/src" --strip-components=1
  mkdir "$work/again"
  # Packed again from the unpacked tree: the same files.
  "$python" "${backend[@]}" "$work/src" "$work/again" >/dev/null
  diff <(tar -tzf "$work/$sdist" | sort) <(tar -tzf "$work/again/$sdist" | sort)
  install "$work/src" sdist
}

# The first starts alone, with every core, and the others once it has
# compiled the libraries (or failed): they find those compiles in the cache,
# and each takes a share of the cores.
jobs=$(nproc)
share=$(( (jobs + ${#pythons[@]} - 1) / ${#pythons[@]} + 1 ))
pids=()
for python in "${pythons[@]}"; do
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs \
    one "$python" >"$scratch/log.$(basename "$(dirname "$(dirname "$python")")")" 2>&1 &
  pids+=($!)
  until [ -e "$scratch/compiled" ] || ! kill -0 "${pids[0]}" 2>/dev/null; do
    sleep 1
  done
  jobs=$share
done
failed=0
for i in "${!pids[@]}"; do
  log="$scratch/log.$(basename "$(dirname "$(dirname "${pythons[$i]}")")")"
  if wait "${pids[$i]}"; then
    grep '^Python ' "$log"
  else
    failed=1
    echo "--- ${pythons[$i]} failed:"; cat "$log"
  fi
done
if [ -n "${CCACHE_DIR:-}" ]; then
  ccache --show-stats | grep -E '^ *(Hits|Misses):' | tr -s ' ' | paste -sd ',' |
    sed 's/^/compiles found in the cache:/'
fi
exit $failed
