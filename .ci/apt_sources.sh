#!/usr/bin/env bash
# CI: what the Windows step needs of apt besides packages: the i386
# architecture (for wine32) and the machine's own Debian sources for source
# packages too (apt-get source benchmark). Changes nothing the second time;
# the package lists are updated by whoever installs next (.ci/apt.sh,
# .ci/run).
set -euo pipefail

dpkg --add-architecture i386
sources=/etc/apt/sources.list.d/ruvo-deb-src.sources
if [ -e "$sources" ] || [ -e "${sources%.sources}.list" ]; then
  exit 0
fi
if [ -e /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' \
    /etc/apt/sources.list.d/debian.sources >"$sources"
else
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
    >"${sources%.sources}.list"
fi
