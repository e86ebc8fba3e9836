#!/usr/bin/env bash
# CI: installs the Debian packages a step needs: `bash .ci/apt.sh PACKAGE...`.
# .ci/run installs every step's packages first, with one update of the
# package lists, and says so with RUVO_CI_APT_DONE=1; then this does nothing.
# A step run alone installs its own.
set -euo pipefail
[ "${RUVO_CI_APT_DONE:-}" = 1 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "$@" >/dev/null
