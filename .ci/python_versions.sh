#!/usr/bin/env bash
# CI: `pip install` of ruvo_tag on every Python the package admits that this
# machine has (pyenv's interpreters, without numpy or pandas), from a clean
# clone and from an unpacked sdist that is packed again first (so it needs
# no git), offline: no build isolation, no index. Each install is imported
# and round-trips a small array. The interpreters run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake g++ make git pybind11-dev >/dev/null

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
git clone -q --no-local . "$scratch/clone"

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

# install SOURCE NAME: a venv of $python with ruvo_tag built from SOURCE.
install() {
  local venv="$work/venv-$2"
  "$python" -m venv "$venv"
  "$venv/bin/pip" install -q --no-build-isolation --no-index \
    --no-cache-dir --disable-pip-version-check "$1"
  (cd "$work" && "$venv/bin/python" "$scratch/smoke.py" "$2")
}

# One interpreter: from the clone, then from its sdist.
one() {
  local python=$1 work
  work=$(mktemp -d "$scratch/py.XXXX")
  install "$scratch/clone" clone
  local backend=(-c 'import sys; sys.path.insert(0, sys.argv[1] + "/python/build_backend")
import ruvo_tag_build; print(ruvo_tag_build.build_sdist(sys.argv[2]))')
  local sdist
  sdist=$("$python" "${backend[@]}" "$scratch/clone" "$work")
  tar -xzf "$work/$sdist" -C "$work"
  local unpacked="$work/${sdist%.tar.gz}"
  mkdir "$work/again"
  # Packed again from the unpacked tree: the same files.
  "$python" "${backend[@]}" "$unpacked" "$work/again" >/dev/null
  diff <(tar -tzf "$work/$sdist" | sort) <(tar -tzf "$work/again/$sdist" | sort)
  install "$unpacked" sdist
}

# Each build takes a share of the cores; all of them run at once.
export CMAKE_BUILD_PARALLEL_LEVEL=$(( ($(nproc) + ${#pythons[@]} - 1) / ${#pythons[@]} + 1 ))
pids=()
for python in "${pythons[@]}"; do
  one "$python" >"$scratch/log.$(basename "$(dirname "$(dirname "$python")")")" 2>&1 &
  pids+=($!)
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
exit $failed
