#!/usr/bin/env bash
# The 32-bit Windows build: cross-compiles the DLLs, the tests and the tools
# with MinGW-w64 (i686, -posix threads) and runs every test under Wine. Also
# trades archives with a native build of archive_exchange, and checks that
# the installed DLLs and programs find every DLL they load beside them, and
# that a program of another standard-library ABI is refused. Last, the C++
# benchmarks run once as 32-bit programs on small sizes (a smoke test: a
# speed path that needs a 64-bit word or an unaligned read shows up here;
# times are not judged).
set -euo pipefail
cd "$(dirname "$0")/.."

# The i386 architecture for wine32, and Debian's sources for Google
# Benchmark's source package (below).
[ "${RUVO_CI_APT_DONE:-}" = 1 ] || bash .ci/apt_sources.sh
bash .ci/apt.sh cmake g++ googletest libgtest-dev g++-mingw-w64-i686 wine \
  wine32:i386 dpkg-dev libcereal-dev

toolchain=$PWD/cmake/mingw-w64-i686.cmake
root=$(realpath -m "${RUVO_WINDOWS_BUILD_ROOT:-build}")
build=$root/windows
deps=$root/windows-deps
peer=$root/windows-peer
bench_deps=$root/windows-bench-deps
bench=$root/windows-bench
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$root"

# GoogleTest for the target, from the sources Debian ships (the tests use
# no GoogleMock).
googletest() {
  cmake -S /usr/src/googletest -B "$deps/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$deps/build" -j "$jobs" >/dev/null
  cmake --install "$deps/build" >/dev/null
}

# The native side of the archive exchange.
native_peer() {
  cmake -S . -B "$peer" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_BUILD_TOOLS=OFF \
    -DRUVO_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$peer" -j "$jobs" --target archive_exchange >/dev/null
}

# Google Benchmark for the target, from Debian's source package (Debian
# ships no MinGW build of it), and cereal's headers as Debian ships them
# (header-only).
benchmark() {
  rm -rf "$bench_deps/src"
  mkdir -p "$bench_deps/src"
  (cd "$bench_deps/src" && apt-get source -qq --download-only benchmark \
     >/dev/null && tar -xzf benchmark_*.orig.tar.gz)
  cmake -S "$bench_deps"/src/benchmark-* -B "$bench_deps/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$bench_deps" -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF >/dev/null 2>&1 ||
    { echo "configuring Google Benchmark for the target failed" >&2; exit 1; }
  cmake --build "$bench_deps/build" -j "$jobs" >/dev/null
  cmake --install "$bench_deps/build" >/dev/null
  mkdir -p "$bench_deps/include" "$bench_deps/lib/cmake/cereal"
  cp -R /usr/include/cereal "$bench_deps/include/"
  cat >"$bench_deps/lib/cmake/cereal/cerealConfig.cmake" <<'CONFIG'
add_library(cereal::cereal INTERFACE IMPORTED)
set_target_properties(cereal::cereal PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
CONFIG
}

# A prefix of our own, and one persistent server with Wine's services
# started here: services started by a test would hold CTest's output pipes
# open, and each test would pay for a server start.
WINEPREFIX=$(mktemp -d /tmp/ruvo-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all
# Wine reads the arguments it is given and the names of files on the disk
# in the locale's character set: UTF-8, as the tests' non-ASCII names are.
export LC_ALL=C.UTF-8
trap 'wineserver -k || true; wineserver -w || true; rm -rf "$WINEPREFIX"' EXIT
wine_prefix() {
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >/dev/null 2>&1
}

# The builds above are each mostly one or two long compiles, and Wine's
# start mostly waits: they run side by side. `joined NAME` waits for one,
# and fails the script, with its output, if it failed.
declare -A side_pid
for name in googletest native_peer benchmark wine_prefix; do
  "$name" </dev/null >"$root/windows-$name.log" 2>&1 &
  side_pid[$name]=$!
done
joined() {
  wait "${side_pid[$1]}" ||
    { cat "$root/windows-$1.log" >&2; echo "FAILED: $1" >&2; exit 1; }
}

joined googletest
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$deps" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
  -DRUVO_WARNINGS_AS_ERRORS=ON -DRUVO_BUILD_BENCHMARKS=OFF \
  -DRUVO_EXCHANGE_PEER="$peer/tests/platform/archive_exchange" \
  -DRUVO_WINE="$PWD/.ci/wine_again.sh" >/dev/null
cmake --build "$build" -j "$jobs"

joined native_peer
joined wine_prefix
# Wine's own deaths, and the runs made again for them (.ci/wine_again.sh).
export RUVO_WINE_AGAIN_LOG=$root/windows-wine-again.log
: >"$RUVO_WINE_AGAIN_LOG"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error --timeout 600
if [ -s "$RUVO_WINE_AGAIN_LOG" ]; then
  echo "Wine itself died $(wc -l <"$RUVO_WINE_AGAIN_LOG") time(s); each program ran once more:"
  cat "$RUVO_WINE_AGAIN_LOG"
fi

# Installed, every DLL a module loads is beside it or part of Windows.
install=$build/install
rm -rf "$install"
cmake --install "$build" --prefix "$install" >/dev/null
system32=$WINEPREFIX/drive_c/windows/system32
missing=0
for module in "$install"/bin/*.dll "$install"/bin/*.exe; do
  [ -e "$module" ] || continue
  for dll in $(i686-w64-mingw32-objdump -p "$module" |
               awk '/DLL Name:/ {print $3}'); do
    if [ -z "$(find "$install/bin" "$system32" -maxdepth 1 -iname "$dll" \
               -print -quit)" ]; then
      echo "$(basename "$module") loads $dll, which is not installed"
      missing=1
    fi
  done
done
[ "$missing" = 0 ]
echo "installed: $(cd "$install/bin" && ls | tr '\n' ' ')"

# A program of another standard-library ABI is refused across the DLLs'
# import libraries: with the installed headers when compiling, and by the
# guard symbols when linking even where the headers cannot tell (as with
# MSVC runtimes), here with the headers' record of the ABI taken out.
cxx=i686-w64-mingw32-g++-posix
if out=$($cxx -std=c++17 -D_GLIBCXX_USE_CXX11_ABI=0 -fsyntax-only \
           -I"$install/include/ruvo_Tag" examples/consumer/main.cpp 2>&1) ||
   ! grep -q "built with _GLIBCXX_USE_CXX11_ABI=1" <<<"$out"; then
  echo "$out"; echo "an old-ABI program compiled against the headers" >&2
  exit 1
fi
blind=$build/blind-headers
rm -rf "$blind"
cp -R "$install/include" "$blind"
sed -i 's/^\(#define RUVO_ABI_BUILT_GLIBCXX_USE_CXX11_ABI\) .*/\1 -1/' \
  "$blind/ruvo_Tag/ruvo_abi.h"
guard="undefined reference to .ruvo_Tag_abi_GLIBCXX_USE_CXX11_ABI_0"
if out=$($cxx -std=c++17 -O2 -D_GLIBCXX_USE_CXX11_ABI=0 -I"$blind/ruvo_Tag" \
           examples/consumer/main.cpp -o "$build/old-abi.exe" \
           -L"$install/lib" -lruvo_Tag -lruvo_RTArchive 2>&1) ||
   ! grep -q "$guard" <<<"$out"; then
  echo "$out"; echo "an old-ABI program linked against the DLLs" >&2
  exit 1
fi
echo "old-ABI programs refused: when compiling and when linking"

# The benchmarks alone in a Release build, with Google Benchmark and cereal
# as built above.
joined benchmark
cmake -S . -B "$bench" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$bench_deps" -DCMAKE_BUILD_TYPE=Release \
  -DRUVO_WARNINGS_AS_ERRORS=ON -DRUVO_BUILD_TESTS=OFF -DRUVO_BUILD_TOOLS=OFF \
  -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_BUILD_PYTHON=OFF >/dev/null
cmake --build "$bench" -j "$jobs" --target ruvo_benchmarks >/dev/null
# Every case once, on 20,000 tags, through the ratio script.
RUVO_BENCH_TAGS=20000 python3 benchmarks/compare.py \
  --emulator .ci/wine_again.sh "$bench/bin/ruvo_benchmarks.exe" --repetitions 1 \
  --report-only --benchmark_min_time=0.01
