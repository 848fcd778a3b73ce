#!/bin/sh
# Renders the demo's screens into PNG files, as the operator sees them: the demo runs in a
# terminal of 80 x 25 (tmux), each screen is taken from the terminal with its colours, turned
# into an ANSI screen in code page 437 (scripts/screen-to-ans.py) and drawn in the PC's
# font by ansilove.
#   sh scripts/screenshots.sh BINARY OUTDIR
# writes OUTDIR/first-screen.png (the welcome file at its MORE prompt), status-page.png (the
# operator's keys, End) and chat.png (F10).
set -eu
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
here=$(cd "$(dirname "$0")/.." && pwd)
server=tolvek-screenshots-$$
work=$(mktemp -d)
mkdir -p "$out"
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$work"' EXIT INT TERM

tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 \
  "sh '$here/examples/demo.sh' '$binary'; sleep 60"

# Waits (at most 20 s) until the terminal shows the text.
wait_for() {
  tries=0
  until tmux -L "$server" capture-pane -p | grep -qF -- "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "screenshots.sh: the demo never showed \"$1\"" >&2
      tmux -L "$server" capture-pane -p >&2
      exit 1
    fi
    sleep 0.1
  done
}

keys() { tmux -L "$server" send-keys "$@"; }

# The terminal's 25 rows of 80 cells with their colours (-e, trailing cells kept with -N),
# as an ANSI screen of the PC.
shot() {
  tmux -L "$server" capture-pane -p -e -N | python3 "$here/scripts/screen-to-ans.py" >"$work/$1.ans"
  ansilove -q -o "$out/$1.png" "$work/$1.ans"
  echo "$out/$1.png"
}

wait_for "MORE - [Y]es"
shot first-screen
keys End
wait_for "[F5] = Dos Shell"
shot status-page
keys Home
wait_for "[End]=Keys"
keys F10
wait_for "Hi, This Is SYSOP"
keys -l "Hello, Jane! Esc ends this chat; the caller gets the minutes back."
wait_for "minutes back."
shot chat
keys Escape
wait_for "Do you wish to continue"
keys n Enter
wait_for "tolvek ended with errorlevel"
