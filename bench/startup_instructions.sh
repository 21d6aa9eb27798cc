#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions executed by QUENTAL until its users dialog is shown, and by the one-label dialog
# until it is shown: each program runs once under callgrind, on Xvfb with openbox, with a dump
# before every native window show (QXcbWindow::show); the counts of the dumps before the
# second show (QUENTAL: main window, then users dialog) and before the first (the dialog) are
# added up. Independent of the machine's load, unlike bench/startup.sh.
# Needs valgrind, xvfb and openbox. Usage: bench/startup_instructions.sh; QUENTAL=path
# measures another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENTAL_BENCH=ON -DQUENTAL_WERROR=OFF >/dev/null
cmake --build build-bench -j 2 --target quental minimal_dialog >/dev/null
quental=${QUENTAL:-$PWD/build-bench/quental}
floor=$PWD/build-bench/minimal_dialog
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
wm=
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cp course/quental.txt course/bivbx11.dll "$work/"

# Runs Program under callgrind for a while; prints the instructions before its N-th window show.
count() { # name program n
  (cd "$work" && timeout -s INT 20 valgrind --tool=callgrind --dump-before='QXcbWindow::show()' \
    --callgrind-out-file="$work/$1.%p" "$2" >/dev/null 2>&1) || true
  local total=0 i part
  for i in $(seq "$3"); do
    part=$(ls "$work/$1".*."$i" 2>/dev/null | head -n1)
    [ -n "$part" ] || { echo "no dump $i of $1" >&2; return 1; }
    total=$((total + $(sed -n 's/^summary: //p' "$part")))
  done
  echo "$total"
}
q=$(count quental "$quental" 2)
f=$(count floor "$floor" 1)
python3 -c "
q, f = $q, $f
print(f'instructions until the users dialog is shown: {q / 1e6:.1f} M')
print(f'one-label dialog, until it is shown:          {f / 1e6:.1f} M')
print(f'ratio {q / f:.2f}')"
