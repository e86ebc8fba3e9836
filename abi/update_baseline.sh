#!/usr/bin/env bash
# abi/update_baseline.sh: makes the checkout's public ABI the baseline that
# abi/check.sh compares with (abi/baseline/*.abi). Run it for a release that
# changes the ABI on purpose, after raising the SOVERSION (the major
# version), or to record additions; see docs/abi.md. The libraries are built
# in a scratch folder, optimised with debug information, by the compiler
# CMake finds (CXX chooses another; the committed baseline is g++'s).
set -euo pipefail
cd "$(dirname "$0")/.."
source abi/abi_lib.sh

abi_tools_found || { echo "needs abidw (Debian: apt install abigail-tools)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
abi_build . "$scratch/build"
mkdir -p abi/baseline
for lib in $abi_libraries; do
  abi_dump . "$scratch/build" "$lib" "abi/baseline/$lib.abi"
  echo "abi/baseline/$lib.abi: $(abi_corpus_attribute "abi/baseline/$lib.abi" soname)"
done
