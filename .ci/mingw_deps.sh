#!/usr/bin/env bash
# The libraries that ruvo_lists reads and writes workbooks with, built for
# 32-bit Windows (i686-w64-mingw32) as DLLs into one prefix: zlib as Debian
# ships it for MinGW (libz-mingw-w64-dev), and libzip, expat and
# libxlsxwriter from Debian's source packages, patches applied, at the
# versions of the Linux packages this machine builds with (libzip-dev,
# libexpat1-dev, libxlsxwriter-dev), so that both builds read a workbook
# with the same code. Each library's licence texts go to
# PREFIX/share/licenses/NAME/, where the Windows package takes them from.
#
#   bash .ci/mingw_deps.sh PREFIX
#
# PREFIX is emptied first: nothing is kept from an earlier run. The sources
# come through `apt-get source`, so apt needs deb-src entries
# (.ci/apt_sources.sh adds them). Only the libraries are built: no tests,
# tools, examples or documentation.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# = 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
prefix=$(realpath -m "$1")
toolchain=$here/cmake/mingw-w64-i686.cmake
triple=i686-w64-mingw32
jobs=$(nproc 2>/dev/null || echo 2)

[ "${RUVO_CI_APT_DONE:-}" = 1 ] || bash "$here/.ci/apt_sources.sh"
bash "$here/.ci/apt.sh" cmake make dpkg-dev g++-mingw-w64-i686 \
  libz-mingw-w64-dev libzip-dev libexpat1-dev libxlsxwriter-dev

rm -rf "$prefix"
mkdir -p "$prefix/src" "$prefix/bin" "$prefix/lib" "$prefix/include" \
  "$prefix/share/licenses"
cd "$prefix/src"

# version_of DEV_PACKAGE: the source version the Linux package was built
# from (a binary-only rebuild's "+b1" left out), installed or else apt's
# candidate.
version_of() {
  local version
  version=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
  if [ -z "$version" ]; then
    version=$(apt-cache show --no-all-versions "$1" |
      sed -n 's/^Source: .*(\(.*\))$/\1/p; s/^Version: //p' | head -n 1)
  fi
  [ -n "$version" ] || { echo "no version of $1 known to apt" >&2; exit 1; }
  echo "$version"
}

# zlib: Debian's MinGW build, copied so that the prefix holds every DLL
# the workbook libraries load.
zlib_root=/usr/$triple
cp "$zlib_root/include/zlib.h" "$zlib_root/include/zconf.h" "$prefix/include/"
cp "$zlib_root/lib/libz.dll.a" "$prefix/lib/"
cp "$zlib_root/lib/zlib1.dll" "$prefix/bin/"
mkdir -p "$prefix/share/licenses/zlib"
cp /usr/share/doc/libz-mingw-w64/copyright "$prefix/share/licenses/zlib/"
zlib_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
echo "Debian's package libz-mingw-w64 $zlib_version, from Debian's source" \
  "package $(dpkg-query -W -f='${source:Package} ${source:Version}' libz-mingw-w64-dev)" \
  >"$prefix/share/licenses/zlib/SOURCE.txt"
echo "zlib $zlib_version (libz-mingw-w64-dev)"

# fetch SOURCE_PACKAGE DEV_PACKAGE: unpacks the source package, Debian's
# patches applied, and prints the folder it unpacked to.
fetch() {
  local version
  version=$(version_of "$2")
  apt-get source -qq "$1=$version" >"$1.fetch.log" 2>&1 ||
    { cat "$1.fetch.log" >&2; echo "apt-get source $1=$version failed" >&2; exit 1; }
  echo "$1 $version" >&2
  find . -maxdepth 1 -type d -name "$1-*" -print -quit
}

# build NAME SOURCE_DIR CMAKE_OPTIONS...: configures, builds and installs
# one library into the prefix, its output in NAME.log.
build() {
  local name=$1 source=$2
  shift 2
  {
    cmake -S "$source" -B "$name.build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=ON "$@" &&
      cmake --build "$name.build" -j "$jobs" &&
      cmake --install "$name.build"
  } >"$name.log" 2>&1 ||
    { cat "$name.log" >&2; echo "building $name for $triple failed" >&2; return 1; }
}

libzip=$(fetch libzip libzip-dev)
expat=$(fetch expat libexpat1-dev)
xlsxwriter=$(fetch libxlsxwriter libxlsxwriter-dev)

# The three are independent of each other (each needs zlib at most): they
# build side by side.
# libzip: only deflate and stored entries, which is all a workbook uses;
# no encryption (a workbook's protection is not ZIP encryption).
build libzip "$libzip" -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF &
libzip_pid=$!
# expat: XML_GE=1 as Debian builds it (general entities, with the limits on
# their amplification), and XML_DTD and XML_NS defined as 1, as its
# autotools build defines them and as Debian's patches test them ("#if
# XML_DTD == 1"); expat's CMake build defines them empty.
sed -i 's/^#cmakedefine \(XML_DTD\|XML_NS\)$/#cmakedefine \1 1/' \
  "$expat/expat/expat_config.h.cmake"
build expat "$expat/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
  -DEXPAT_SHARED_LIBS=ON -DCMAKE_C_FLAGS=-DXML_GE=1 &
expat_pid=$!
# libxlsxwriter: its own minizip (Debian links the system's, which has no
# MinGW build) and its own MD5 (Debian's uses OpenSSL's; MD5 only tells
# repeated images apart). It takes file names in UTF-8 and opens them by
# their UTF-16 form, as its MSVC build does: built by MinGW as it comes,
# it would open them in the ANSI code page, and a workbook could not be
# written in a folder whose name that code page lacks.
sed -i '/^#undef _WIN32$/d' "$xlsxwriter/src/packager.c" "$xlsxwriter/src/utility.c"
sed -i 's|^    if(MSVC)$|    if(WIN32)|' "$xlsxwriter/CMakeLists.txt"
grep -q 'if(WIN32)' "$xlsxwriter/CMakeLists.txt" ||
  { echo "libxlsxwriter's CMakeLists.txt no longer as expected" >&2; exit 1; }
build libxlsxwriter "$xlsxwriter" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF &
xlsxwriter_pid=$!
status=0
for pid in $libzip_pid $expat_pid $xlsxwriter_pid; do
  wait "$pid" || status=1
done
[ "$status" = 0 ]

# The licence texts: each upstream's own, and Debian's record of the
# copyrights of every file in the source.
licence() {
  local name=$1 source=$2
  shift 2
  mkdir -p "$prefix/share/licenses/$name"
  cp "$source/debian/copyright" "$prefix/share/licenses/$name/copyright"
  echo "Debian's source package $(dpkg-parsechangelog -l "$source/debian/changelog" -S Source)" \
    "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version), Debian's patches" \
    "applied (apt-get source), built for i686-w64-mingw32 by .ci/mingw_deps.sh" \
    >"$prefix/share/licenses/$name/SOURCE.txt"
  for file in "$@"; do cp "$source/$file" "$prefix/share/licenses/$name/"; done
}
licence libzip "$libzip" LICENSE
licence expat "$expat" expat/COPYING
licence libxlsxwriter "$xlsxwriter" License.txt
# The MPL 2.0 itself, which License.txt names for the tmpfileplus it
# bundles; and what was changed.
cp /usr/share/common-licenses/MPL-2.0 "$prefix/share/licenses/libxlsxwriter/MPL-2.0"
echo "Changed to take UTF-8 file names when built by MinGW, as it does when" \
  "built by MSVC: the lines '#undef _WIN32' taken out of src/packager.c and" \
  "src/utility.c, and third_party/minizip/iowin32.c built for WIN32, not only" \
  "for MSVC." >>"$prefix/share/licenses/libxlsxwriter/SOURCE.txt"

rm -rf "$prefix/src"
echo "installed in $prefix/bin: $(cd "$prefix/bin" && ls | tr '\n' ' ')"
