#!/usr/bin/env bash
# The 32-bit Windows build: cross-compiles the DLLs, the tests and the tools
# with MinGW-w64 (i686, -posix threads), with workbooks (the libraries
# .ci/mingw_deps.sh builds), and runs every test under Wine. Also trades
# archives with a native build of archive_exchange, and checks that the
# installed DLLs and programs find every DLL they load beside them, and that
# a program of another standard-library ABI is refused. Then it makes the
# release zip, build/ruvo_Tag-VERSION-win32.zip, and uses it unpacked in a
# Wine prefix of its own: the tool reads and writes workbooks that the
# native tool and openpyxl read back the same, and examples/consumer builds
# against it alone. Last, two smoke runs whose times are printed, not
# judged: the .xlsx import of 10^5 rows beside the native tool's, and the
# C++ benchmarks as 32-bit programs on small sizes (a speed path that needs
# a 64-bit word or an unaligned read shows up there).
set -euo pipefail
cd "$(dirname "$0")/.."

# The i386 architecture for wine32, and Debian's sources for Google
# Benchmark's source package (below).
[ "${RUVO_CI_APT_DONE:-}" = 1 ] || bash .ci/apt_sources.sh
bash .ci/apt.sh cmake g++ googletest libgtest-dev g++-mingw-w64-i686 wine \
  wine32:i386 dpkg-dev libcereal-dev libz-mingw-w64-dev libzip-dev \
  libexpat1-dev libxlsxwriter-dev zlib1g-dev python3-openpyxl

toolchain=$PWD/cmake/mingw-w64-i686.cmake
root=$(realpath -m "${RUVO_WINDOWS_BUILD_ROOT:-build}")
build=$root/windows
deps=$root/windows-deps
workbook_deps=$root/windows-workbook-deps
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

# zlib, libzip, expat and libxlsxwriter for the target.
workbook_libraries() {
  bash .ci/mingw_deps.sh "$workbook_deps"
}

# The native side of the archive exchange, and the native tool that reads
# what the Windows tool writes.
native_peer() {
  cmake -S . -B "$peer" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUVO_BUILD_EXAMPLES=OFF -DRUVO_WORKBOOKS=ON \
    -DRUVO_BUILD_BENCHMARKS=OFF -DRUVO_BUILD_PYTHON=OFF >/dev/null
  cmake --build "$peer" -j "$jobs" --target archive_exchange ruvo_tagtool \
    >/dev/null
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
# A second one, fresh, for the unpacked release zip and nothing else.
package_wine=$(mktemp -d /tmp/ruvo-wine-package.XXXXXX)
package_unpacked=$(mktemp -d /tmp/ruvo-package.XXXXXX)
trap 'for p in "$WINEPREFIX" "$package_wine"; do
        WINEPREFIX=$p wineserver -k || true; WINEPREFIX=$p wineserver -w || true
      done; rm -rf "$WINEPREFIX" "$package_wine" "$package_unpacked"' EXIT
wine_prefix() {
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >/dev/null 2>&1
}
package_prefix() {
  WINEPREFIX=$package_wine wineserver -p </dev/null >/dev/null 2>&1
  WINEPREFIX=$package_wine wineboot -i </dev/null >/dev/null 2>&1
}

# The builds above are each mostly one or two long compiles, and Wine's
# start mostly waits: they run side by side. `joined NAME` waits for one,
# and fails the script, with its output, if it failed.
declare -A side_pid
for name in googletest workbook_libraries native_peer benchmark wine_prefix \
            package_prefix; do
  "$name" </dev/null >"$root/windows-$name.log" 2>&1 &
  side_pid[$name]=$!
done
joined() {
  wait "${side_pid[$1]}" ||
    { cat "$root/windows-$1.log" >&2; echo "FAILED: $1" >&2; exit 1; }
}

joined googletest
joined workbook_libraries
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$deps;$workbook_deps" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVO_WORKBOOKS=ON \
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

# The release zip, made by cpack from this build and left in the build root.
rm -rf "$build/cpack"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack" >/dev/null
zip=$(find "$build/cpack" -maxdepth 1 -name 'ruvo_Tag-*-win32.zip' -print -quit)
[ -n "$zip" ] || { echo "cpack made no ruvo_Tag-*-win32.zip" >&2; exit 1; }
mv "$zip" "$root/"
zip=$root/$(basename "$zip")
rm -rf "$build/cpack"
echo "package: $zip ($(du -k "$zip" | cut -f1) KiB)"

# Unpacked where nothing else is: in the fresh Wine prefix's C: drive, whose
# programs find DLLs only beside them and in Windows' own folders.
package_drive=$package_wine/drive_c
name=$(basename "$zip" .zip)
(cd "$package_unpacked" && cmake -E tar xf "$zip")
[ "$(ls "$package_unpacked")" = "$name" ] ||
  { echo "$zip does not hold one folder $name" >&2; exit 1; }
joined package_prefix
mv "$package_unpacked/$name" "$package_drive/"
package=$package_drive/$name
missing=0
for file in README-windows.txt bin/ruvo_Tag.dll bin/ruvo_RTArchive.dll \
    lib/libruvo_Tag.dll.a lib/libruvo_RTArchive.dll.a bin/ruvo_tagtool.exe \
    bin/libzip.dll bin/libexpat-1.dll bin/libxlsxwriter.dll bin/zlib1.dll \
    bin/libstdc++-6.dll bin/libgcc_s_dw2-1.dll bin/libwinpthread-1.dll \
    include/ruvo_Tag/OvTagArray.h include/ruvo_Tag/OvRTArchive.h \
    lib/cmake/ruvo_Tag/ruvo_TagConfig.cmake \
    lib/cmake/ruvo_Tag/ruvo_TagConfigVersion.cmake \
    licenses/zlib/copyright licenses/libzip/LICENSE licenses/expat/COPYING \
    licenses/libxlsxwriter/License.txt licenses/libxlsxwriter/MPL-2.0 \
    licenses/mingw-w64-runtime/gcc-mingw-w64-base-copyright \
    licenses/mingw-w64-runtime/common-licenses-GPL-3 \
    licenses/mingw-w64-runtime/mingw-w64-common-copyright; do
  [ -e "$package/$file" ] || { echo "$name lacks $file"; missing=1; }
done
[ "$missing" = 0 ]
echo "package holds: $(cd "$package" && find . -type f | sed 's|^\./||' |
  grep -v '^include/' | sort | tr '\n' ' ')"

# package_wine PROGRAM ARGS...: a program of the package, run in its prefix.
package_wine() {
  WINEPREFIX=$package_wine WINEPATH= .ci/wine_again.sh "$@"
}
native=$peer/tools/ruvo_tagtool
tool="$package/bin/ruvo_tagtool.exe"
work=$package_drive/work
mkdir -p "$work"
cp tests/workbooks/data/libreoffice.xlsx tests/tool/data/lists/roundtrip.csv \
  "$work/"
columns=(--columns Tag,Description,EngUnits)
# An .xlsx from LibreOffice imports as the native tool imports it: archives
# are the same bytes on every host.
package_wine "$tool" import 'C:\work\libreoffice.xlsx' "${columns[@]}" \
  -o 'C:\work\windows.tags'
"$native" import "$work/libreoffice.xlsx" "${columns[@]}" -o "$work/linux.tags"
cmp "$work/windows.tags" "$work/linux.tags"
# An .xlsx the package's tool exports from an archive reads back natively
# as that archive, and openpyxl finds in it the cells of the native tool's
# export of the same archive.
"$native" import "$work/roundtrip.csv" -o "$work/roundtrip.tags"
package_wine "$tool" export 'C:\work\roundtrip.tags' -o 'C:\work\windows.xlsx'
"$native" export "$work/roundtrip.tags" -o "$work/linux.xlsx"
"$native" import "$work/windows.xlsx" -o "$work/back.tags"
cmp "$work/back.tags" "$work/roundtrip.tags"
# Debian's own Python, which has Debian's openpyxl, before any other on the
# PATH.
/usr/bin/python3 - "$work/windows.xlsx" "$work/linux.xlsx" <<'PY'
import sys
import openpyxl

def cells(path):
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    return [[cell.value for cell in row] for row in sheet.iter_rows()]

windows, linux = (cells(path) for path in sys.argv[1:])
if windows != linux:
    sys.exit(f"openpyxl reads other cells in the Windows tool's workbook:\n"
             f"{windows}\n{linux}")
print(f"openpyxl reads the same {len(windows)} rows of cells in the"
      " workbooks of both tools")
PY
echo "the package's tool: .xlsx imported and exported as the native tool does"

# examples/consumer, built with MinGW against the unpacked package alone
# (the toolchain file searches only its roots: the folder is one too) and
# run from it, its DLLs found on PATH.
consumer=$build/consumer
rm -rf "$consumer"
cmake -S examples/consumer -B "$consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$package" -DCMAKE_FIND_ROOT_PATH="$package" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
grep -qx "ruvo_Tag_DIR:PATH=$package/lib/cmake/ruvo_Tag" "$consumer/CMakeCache.txt" ||
  { grep ruvo_Tag_DIR "$consumer/CMakeCache.txt" >&2; echo "consumer found another ruvo_Tag" >&2; exit 1; }
cmake --build "$consumer" -j "$jobs" >/dev/null
cp "$consumer/consumer.exe" "$consumer/tags_only.exe" "$work/"
for program in consumer tags_only; do
  WINEPREFIX=$package_wine WINEPATH="C:\\$name\\bin" .ci/wine_again.sh \
    "$work/$program.exe" >/dev/null ||
    { echo "examples/consumer's $program failed against the package" >&2; exit 1; }
done
echo "examples/consumer: built against the unpacked package alone, and ran"

# Smoke figure, not judged: the .xlsx import of 10^5 rows by the package's
# tool under Wine (Wine's start included) and by the native tool.
/usr/bin/python3 - "$work/big.csv" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8", newline="") as out:
    out.write("Model name,DCS name,Units\r\n")
    for i in range(100000):
        out.write(f"unit{i % 97}.feed.flow{i},FIC-{i:06d}.PV,m3/h\r\n")
PY
"$native" import "$work/big.csv" -o "$work/big.tags"
"$native" export "$work/big.tags" -o "$work/big.xlsx"
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
linux_s=$(seconds "$native" import "$work/big.xlsx" -o "$work/big_linux.tags")
windows_s=$(seconds package_wine "$tool" import 'C:\work\big.xlsx' \
  -o 'C:\work\big_windows.tags')
cmp "$work/big_windows.tags" "$work/big_linux.tags"
printf 'import of 100000 rows from .xlsx: native %.2f s, Windows tool under Wine %.2f s (%.1fx; a smoke figure, not judged)\n' \
  "$linux_s" "$windows_s" \
  "$(awk -v a="$linux_s" -v b="$windows_s" 'BEGIN { print b / a }')"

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

# Wine's own deaths, and the runs made again for them.
if [ -s "$RUVO_WINE_AGAIN_LOG" ]; then
  echo "Wine itself died $(wc -l <"$RUVO_WINE_AGAIN_LOG") time(s); each program ran once more:"
  cat "$RUVO_WINE_AGAIN_LOG"
fi
