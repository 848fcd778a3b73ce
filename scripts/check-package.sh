#!/bin/sh
# Builds the Debian package from BUILD into a scratch directory and has lintian check it:
# any error or warning fails (informational and pedantic notes are shown, and pass).
#   sh scripts/check-package.sh BUILD
set -u
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
lintian --info --pedantic --fail-on error,warning "$scratch"/tolvek_*.deb >"$scratch/lintian.log" 2>&1
status=$?
# lintian says so when it runs as root, which CI does; that line is no finding.
grep -v '^running with root privileges is not recommended!$' "$scratch/lintian.log"
exit $status
