#!/bin/sh
# Installs the Debian packages that a make target needs, when any is missing:
#   sh scripts/install-deps.sh [GROUP...]     (default: build)
#   sh scripts/install-deps.sh --list [GROUP...]  prints the groups' packages, installs nothing
#   build        make, make demo, make package: the compiler, CMake, ncurses, libtelnet,
#                and `file`, which the Debian package's generator uses
#   check        make check and make bench add GoogleTest, tmux, python3-pyte, the callers'
#                clients (two telnets, plink, tintin++, minicom), socat, DOSBox, clang-format
#                (the FormatCheck test), lintian (the package's check) and systemd
#                (systemd-socket-activate, for the socket units' test), and for the Windows
#                build's tests mingw-w64 (build/win64/TOLVEK.EXE), wine and wine64 (which run
#                it) and zip.
#                Every program a test starts comes from these groups: make check runs the
#                tests with a PATH of only what a fresh machine and the groups give
#                (scripts/test-path.py), so a program missing here fails the test that
#                starts it.
#   bbs          make check's real-BBS suite (tests/real_bbs) adds what WWIV and ENiGMA build
#                with: their -dev libraries, Node.js (with its npm) and libvips, and iproute2
#                for the network namespace they run in
#   windows      make windows adds mingw-w64 (32- and 64-bit), zip for the package, and
#                groff-base, which renders the manual as text for it
#   format       make format adds clang-format
#   fuzz         make fuzz adds clang (the libFuzzer targets)
#   screenshots  make screenshots adds tmux, python3 and ansilove
#   all          every group, as CI needs them
# The installed package's own runtime dependencies are not listed here: dpkg works them out
# from the binaries when the package is built.
# Runs apt-get as root, or through sudo; without either it prints the line to run as root.
set -e
BUILD="build-essential cmake ninja-build pkg-config libncurses-dev libtelnet-dev file"
CHECK="libgtest-dev libgmock-dev tmux python3 python3-pyte inetutils-telnet telnet-ssl putty-tools
tintin++ minicom socat dosbox clang-format lintian systemd mingw-w64 wine wine64 zip"
BBS="nodejs libvips-dev libcereal-dev rapidjson-dev nlohmann-json3-dev libcpp-httplib-dev libfmt-dev
  zlib1g-dev iproute2 python3"
WINDOWS="mingw-w64 zip groff-base"
FORMAT="clang-format"
FUZZ="clang"
SCREENSHOTS="tmux python3 ansilove"

listOnly=0
if [ "${1:-}" = --list ]; then
  listOnly=1
  shift
fi
[ $# -gt 0 ] || set -- build
wanted="$BUILD"
for group in "$@"; do
  case $group in
  build) ;;
  check) wanted="$wanted $CHECK" ;;
  bbs) wanted="$wanted $BBS" ;;
  fuzz) wanted="$wanted $FUZZ" ;;
  windows) wanted="$wanted $WINDOWS" ;;
  format) wanted="$wanted $FORMAT" ;;
  screenshots) wanted="$wanted $SCREENSHOTS" ;;
  all) wanted="$wanted $CHECK $BBS $FUZZ $WINDOWS $SCREENSHOTS" ;;
  *)
    echo "install-deps.sh: no group $group (build, check, bbs, format, fuzz, windows, screenshots," \
      "all)" >&2
    exit 2
    ;;
  esac
done

if [ $listOnly = 1 ]; then
  for p in $wanted; do echo "$p"; done
  exit 0
fi

missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

install="DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends$missing"
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  apt-get update -qq && eval "$install"
elif command -v sudo >/dev/null 2>&1 && sudo -v 2>/dev/null; then
  echo "Installing through sudo:$missing"
  sudo sh -c "apt-get update -qq && $install"
else
  echo "These Debian packages are missing:$missing" >&2
  echo "Run this as root, then run make again:" >&2
  echo "apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
