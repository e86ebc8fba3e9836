#!/usr/bin/env bash
# CI: uses ruvo_Tag as a consumer would. Builds the README's first command on
# a machine without GoogleTest and Google Benchmark; installs the libraries
# into a scratch prefix, then builds and runs examples/consumer/ against the
# installed package (find_package, with its version check, and pkg-config)
# and through add_subdirectory of this tree, with no LD_LIBRARY_PATH; shows
# that a client of another standard-library ABI is refused; runs the
# installed tool.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
jobs=$(nproc 2>/dev/null || echo 2)
unset LD_LIBRARY_PATH
# The two Release builds of the libraries below (the tool's, the install's)
# compile the same files with the same flags: with ccache, whose cache lasts
# this run only, the second finds them compiled. Every configure below takes
# the launcher from the environment.
if command -v ccache >/dev/null; then
  export CCACHE_DIR=$scratch/ccache CCACHE_BASEDIR=$scratch
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

step() { echo; echo "=== $* ==="; }
fail() { echo "FAILED: $*" >&2; exit 1; }

# expect_refusal <what> <regex> <command...>: the command must fail, and say
# something matching <regex>.
expect_refusal() {
  local what=$1 regex=$2 out
  shift 2
  if out=$("$@" 2>&1); then
    fail "$what: accepted"
  fi
  grep -E -q -- "$regex" <<<"$out" || { echo "$out" >&2; fail "$what: no '$regex'"; }
  grep -E -o -m 1 -- "$regex" <<<"$out"
}

# needed <file>: the libraries <file> names as needed, one a line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p'; }

step "the README's first command, without GoogleTest and Google Benchmark"
configured=$(cmake -S . -B "$scratch/tool" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1) ||
  { echo "$configured" >&2; fail "configure"; }
if grep -q "CMake Warning" <<<"$configured"; then
  echo "$configured" >&2
  fail "configuring warns"
fi
grep -q "^CMAKE_BUILD_TYPE:STRING=Release$" "$scratch/tool/CMakeCache.txt" ||
  fail "no build type given is not a Release build"
cmake --build "$scratch/tool" -j "$jobs" --target ruvo_tagtool >/dev/null
"$scratch/tool/tools/ruvo_tagtool" import examples/debutanizer.tsv \
  -o "$scratch/tool/debutanizer.tags"
"$scratch/tool/tools/ruvo_tagtool" dump "$scratch/tool/debutanizer.tags" |
  head -n 2

step "the README's install of that tool (the Python module not built: left out)"
cmake --install "$scratch/tool" --prefix "$scratch/tool-prefix" >/dev/null
"$scratch/tool-prefix/bin/ruvo_tagtool" check "$scratch/tool/debutanizer.tags"
[ -z "$(find "$scratch/tool-prefix" -path '*ruvo_tag/*')" ] ||
  fail "an install of the tool alone installed a part of the Python package"

step "install into $prefix (BUILD_TESTING=OFF builds no tests)"
# (The Python module is installed by pip; .ci/python.sh tries that.)
cmake -S . -B "$scratch/build" -DBUILD_TESTING=OFF -DRUVO_BUILD_EXAMPLES=OFF \
  -DRUVO_BUILD_BENCHMARKS=OFF -DRUVO_BUILD_PYTHON=OFF -DRUVO_BUILD_TOOLS=ON \
  >/dev/null
[ ! -e "$scratch/build/tests" ] || fail "BUILD_TESTING=OFF configured the tests"
cmake --build "$scratch/build" -j "$jobs" >/dev/null
cmake --install "$scratch/build" --prefix "$prefix" >/dev/null
[ "$(ls "$prefix/include")" = ruvo_Tag ] ||
  fail "headers outside include/ruvo_Tag: $(ls "$prefix/include")"
[ "$(runpath "$prefix/lib/libruvo_Tag.so.1")" = '$ORIGIN' ] ||
  fail "libruvo_Tag.so.1 has RUNPATH '$(runpath "$prefix/lib/libruvo_Tag.so.1")'"
[ "$(runpath "$prefix/bin/ruvo_tagtool")" = '$ORIGIN/../lib' ] ||
  fail "ruvo_tagtool has RUNPATH '$(runpath "$prefix/bin/ruvo_tagtool")'"
echo "RUNPATH of lib/libruvo_Tag.so.1: $(runpath "$prefix/lib/libruvo_Tag.so.1")," \
  "of bin/ruvo_tagtool: $(runpath "$prefix/bin/ruvo_tagtool")"
ldd "$prefix/lib/libruvo_Tag.so.1" | grep ruvo_RTArchive
if ldd "$prefix/lib/libruvo_Tag.so.1" | grep -q "not found"; then
  fail "libruvo_Tag.so.1 does not find its libraries"
fi

step "consumer with find_package"
cmake -S examples/consumer -B "$scratch/found" -DCMAKE_PREFIX_PATH="$prefix" \
  >/dev/null
cmake --build "$scratch/found" -j "$jobs" >/dev/null
# tags_only needs the archive library only through libruvo_Tag's RUNPATH.
if needed "$scratch/found/tags_only" | grep -q ruvo_RTArchive; then
  fail "tags_only links the archive library itself; it proves nothing"
fi
ctest --test-dir "$scratch/found" --output-on-failure

step "the version file refuses another major version"
expect_refusal "find_package(ruvo_Tag 2.0)" "version: 1\.0\.0" \
  cmake -S examples/consumer -B "$scratch/too-new" \
  -DCMAKE_PREFIX_PATH="$prefix" -DRUVO_TAG_VERSION=2.0

step "consumer with add_subdirectory (its include(CTest) builds none of ours)"
cmake -S examples/consumer -B "$scratch/sub" -DRUVO_TAG_SOURCE_DIR="$PWD" \
  >/dev/null
cmake --build "$scratch/sub" -j "$jobs" >/dev/null
ctest --test-dir "$scratch/sub" --output-on-failure
[ "$(ctest --test-dir "$scratch/sub" -N | sed -n 's/^Total Tests: //p')" = 2 ] ||
  fail "the parent project also got ruvo_Tag's tests"

step "consumer with pkg-config"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
pkg-config --modversion ruvo_Tag
libdir=$(pkg-config --variable=libdir ruvo_Tag)
# The .pc file carries no rpath (a system prefix needs none); a program of
# a prefix elsewhere names it itself.
# shellcheck disable=SC2046 # the flags are meant to split
c++ -std=c++17 examples/consumer/main.cpp -o "$scratch/pc-consumer" \
  $(pkg-config --cflags --libs ruvo_Tag) -Wl,-rpath,"$libdir"
"$scratch/pc-consumer" >/dev/null

step "a client of libstdc++'s old std::string ABI is refused"
# When compiling, by the ABI recorded in the installed headers.
expect_refusal "a consumer built with -D_GLIBCXX_USE_CXX11_ABI=0" \
  "ruvo_Tag was built with _GLIBCXX_USE_CXX11_ABI=1 [^\"]* compiled with _GLIBCXX_USE_CXX11_ABI=0" \
  bash -c "cmake -S examples/consumer -B '$scratch/old-abi' \
             -DCMAKE_PREFIX_PATH='$prefix' \
             -DCMAKE_CXX_FLAGS=-D_GLIBCXX_USE_CXX11_ABI=0 >/dev/null &&
           cmake --build '$scratch/old-abi'"
# When linking, by the guard symbols, even with headers that do not know the
# libraries' ABI (as with MSVC, whose runtime is chosen per build).
mkdir "$scratch/blind"
cp -R "$prefix/include/ruvo_Tag" "$scratch/blind/"
sed -i 's/^\(#define RUVO_ABI_BUILT_GLIBCXX_USE_CXX11_ABI\) .*/\1 -1/' \
  "$scratch/blind/ruvo_Tag/ruvo_abi.h"
expect_refusal "a client linked with -D_GLIBCXX_USE_CXX11_ABI=0" \
  "undefined reference to .ruvo_Tag_abi_GLIBCXX_USE_CXX11_ABI_0" \
  c++ -std=c++17 -O2 -D_GLIBCXX_USE_CXX11_ABI=0 examples/consumer/main.cpp \
  -o "$scratch/old-abi-client" -I"$scratch/blind/ruvo_Tag" -L"$libdir" \
  -lruvo_Tag -lruvo_RTArchive

step "the installed tool"
"$prefix/bin/ruvo_tagtool" import examples/debutanizer.tsv -o "$scratch/unit.tags"
"$prefix/bin/ruvo_tagtool" check "$scratch/unit.tags"
