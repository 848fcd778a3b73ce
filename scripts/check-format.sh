#!/bin/sh
# Checks that the C++ sources are as clang-format leaves them under .clang-format: prints each
# file that differs and exits 1 if any does. --diff shows the changes as well; --fix rewrites
# the files in place instead (make format).
#   sh scripts/check-format.sh [--diff | --fix] [SOURCE-DIR]
# The files are the tracked .cpp and .h files of the code, test, benchmark, fuzz and tool
# folders (every file below them when SOURCE-DIR is no git work tree). The style is fixed with
# clang-format 14, as Debian 12 ships it; CLANG_FORMAT names another binary.
set -u
mode=check
case ${1:-} in
--diff) mode="diff"; shift ;;
--fix) mode="fix"; shift ;;
-*) echo "check-format.sh: unknown option $1 (--diff, --fix)" >&2; exit 2 ;;
esac
cd "${1:-$(dirname "$0")/..}" || exit 2
if [ ! -f .clang-format ]; then
  echo "check-format.sh: no .clang-format in $(pwd)" >&2
  exit 2
fi
FOLDERS="gate session serial term util platform tests bench fuzz tools"

if [ -n "${CLANG_FORMAT:-}" ]; then
  formatter=$CLANG_FORMAT
elif command -v clang-format-14 >/dev/null 2>&1; then
  formatter=clang-format-14
else
  formatter=clang-format
fi
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check-format.sh: $formatter is not installed; sh scripts/install-deps.sh check" \
    "installs it (Debian's clang-format)" >&2
  exit 2
fi
version=$("$formatter" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')

sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # shellcheck disable=SC2086  # one pathspec per folder
    for folder in $FOLDERS; do git ls-files -- "$folder/*.cpp" "$folder/*.h"; done
  else
    # shellcheck disable=SC2086
    find $FOLDERS -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort
  fi
}

if [ "$mode" = fix ]; then
  sources | xargs "$formatter" --style=file -i || exit 1
  exit 0
fi

# One run over every file (the formatter's start-up is most of its time); it names each
# place that differs, so each file that differs.
files=$(sources)
if [ -z "$files" ]; then
  echo "check-format.sh: no C++ sources found in $(pwd)" >&2
  exit 2
fi
total=$(echo "$files" | wc -l)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# shellcheck disable=SC2086  # file names hold no blanks
"$formatter" --style=file --dry-run $files 2>"$report"
status=$?
differing=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' \
  "$report" | uniq)
if [ "$status" -ne 0 ]; then
  cat "$report" >&2
  echo "check-format.sh: $formatter failed" >&2
  exit 2
fi
differ=0
for file in $differing; do
  differ=$((differ + 1))
  echo "$file"
  [ "$mode" = diff ] && "$formatter" --style=file "$file" | diff -u "$file" - | tail -n +3
done

[ "$differ" -eq 0 ] && exit 0
echo "$differ of $total files differ from .clang-format: make format rewrites them," \
  "sh scripts/check-format.sh --diff shows how." >&2
if [ "$version" != 14 ]; then
  echo "This is clang-format $version; the style is kept with clang-format 14 (Debian 12)," \
    "so some differences may come from the version." >&2
fi
exit 1
