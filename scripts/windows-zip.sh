#!/bin/sh
# Makes the zip a Windows sysop installs from, out of the two Windows builds:
#   sh scripts/windows-zip.sh WIN64_BUILD WIN32_BUILD
# WIN64_BUILD/tolvek-windows-VERSION.zip holds one folder, TOLVEK, with WIN64\TOLVEK.EXE and
# WIN32\TOLVEK.EXE (stripped), the batch file, a sample configuration and text file, the
# README for Windows, the manual as text, the licence, and DEMO\ (the demo's files and a
# batch file that starts it). Text files get CR LF line ends, as Notepad and the DOS tools
# of a BBS expect.
set -eu
win64=${1:?usage: windows-zip.sh WIN64_BUILD WIN32_BUILD}
win32=${2:?usage: windows-zip.sh WIN64_BUILD WIN32_BUILD}
here=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(tolvek VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
zip_file=$(cd "$win64" && pwd)/tolvek-windows-$version.zip

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT INT TERM
top=$stage/TOLVEK
mkdir -p "$top/WIN64" "$top/WIN32" "$top/DEMO"
x86_64-w64-mingw32-strip -o "$top/WIN64/TOLVEK.EXE" "$win64/TOLVEK.EXE"
i686-w64-mingw32-strip -o "$top/WIN32/TOLVEK.EXE" "$win32/TOLVEK.EXE"

# LF to CR LF; a file that has CR LF already keeps it.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
for file in README-WINDOWS.TXT GATE.BAT TOLVEK.CNF WELCOME.TXT WELCOME.TXTG; do
    crlf "$here/doc/windows/$file" "$top/$file"
done
crlf "$here/LICENSE" "$top/LICENSE.TXT"
for file in TOLVEK.CNF DOOR.SYS WELCOME.TXT WELCOME.TXTG; do
    crlf "$here/examples/$file" "$top/DEMO/$file"
done
crlf "$here/doc/windows/DEMO.BAT" "$top/DEMO/DEMO.BAT"
# The manual page as plain text: no bold or underline by overstriking.
groff -man -rHY=0 -Tascii -P-c -P-b -P-u -P-o "$here/doc/tolvek.1" 2>/dev/null >"$stage/TOLVEK.1.TXT"
crlf "$stage/TOLVEK.1.TXT" "$top/TOLVEK.TXT"

# Fixed times and order, so that the same sources give the same zip.
find "$top" -exec touch -d "@$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 0)" {} +
rm -f "$zip_file"
(cd "$stage" && find TOLVEK | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)
echo "$zip_file"
