#!/usr/bin/env bash
# CI: uses ruvo_Tag as a consumer would. Installs it into a scratch prefix,
# then builds and runs examples/consumer/ against the installed package
# (find_package, with its version check, and pkg-config) and through
# add_subdirectory of this tree; runs the installed tool.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
jobs=$(nproc 2>/dev/null || echo 4)

step() { echo; echo "=== $* ==="; }

step "install into $prefix"
cmake -S . -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
  -DRUVO_BUILD_TESTS=OFF -DRUVO_BUILD_EXAMPLES=OFF \
  -DRUVO_BUILD_BENCHMARKS=OFF -DRUVO_BUILD_TOOLS=ON >/dev/null
cmake --build "$scratch/build" -j "$jobs" >/dev/null
cmake --install "$scratch/build" --prefix "$prefix" >/dev/null

step "consumer with find_package"
cmake -S examples/consumer -B "$scratch/found" -DCMAKE_PREFIX_PATH="$prefix" \
  >/dev/null
cmake --build "$scratch/found" -j "$jobs" >/dev/null
ctest --test-dir "$scratch/found" --output-on-failure

step "the version file refuses another major version"
if refusal=$(cmake -S examples/consumer -B "$scratch/too-new" \
     -DCMAKE_PREFIX_PATH="$prefix" -DRUVO_TAG_VERSION=2.0 2>&1); then
  echo "find_package(ruvo_Tag 2.0) accepted version 1" >&2
  exit 1
fi
if ! grep -q "version: 1.0.0" <<<"$refusal"; then
  echo "$refusal" >&2
  exit 1
fi

step "consumer with add_subdirectory"
cmake -S examples/consumer -B "$scratch/sub" -DRUVO_TAG_SOURCE_DIR="$PWD" \
  >/dev/null
cmake --build "$scratch/sub" -j "$jobs" >/dev/null
ctest --test-dir "$scratch/sub" --output-on-failure

step "consumer with pkg-config"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
pkg-config --modversion ruvo_Tag
# shellcheck disable=SC2046 # the flags are meant to split
c++ -std=c++17 examples/consumer/main.cpp -o "$scratch/pc-consumer" \
  $(pkg-config --cflags --libs ruvo_Tag)
LD_LIBRARY_PATH=$(pkg-config --variable=libdir ruvo_Tag) "$scratch/pc-consumer"

step "the installed tool"
"$prefix/bin/ruvo_tagtool" import examples/debutanizer.tsv -o "$scratch/unit.tags"
"$prefix/bin/ruvo_tagtool" check "$scratch/unit.tags"
