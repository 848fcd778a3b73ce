#!/bin/sh
# Installs the Debian packages that building and testing Tolvek needs, when any is missing.
# Runs apt-get as root, or through sudo; without either it prints the line to run.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev \
libbenchmark-dev libncurses-dev libtelnet-dev tmux inetutils-telnet python3 python3-pyte \
libvterm-dev faketime socat clang dosbox"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "Run as root: apt-get install$missing" >&2
  exit 1
fi
