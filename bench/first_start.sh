#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# First and second start of a newcomer: clones this checkout's HEAD into a fresh folder and
# runs its scripts/run there twice under Xvfb with openbox, timing each from the command to the
# moment the program's windows are mapped. The first start builds the program from nothing
# (ccache is switched off, since a newcomer has no cache); the second finds it built.
# Needs the packages of scripts/deps (xvfb, openbox, xdotool, x11-utils) already installed, and
# GNU time (package time) for the processor time: the build's wall time depends on what else
# runs on the machine, its processor time (user and system, every compiler counted) much less.
#
#   bench/first_start.sh [runs]     runs: how many fresh clones to time (default 1)
#
# Each start is given FIRST_START_LIMIT seconds (default 1800) to build and show the users
# dialog; past that, or when scripts/run ends first (a failed build), the script says which and
# shows the end of scripts/run's output. It never leaves its X server or window manager behind.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1}
for tool in Xvfb openbox xdotool xprop git /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
wm=""
prog=""
limit=${FIRST_START_LIMIT:-1800}
# Runs on every exit, also after a failure: nothing in it may stop it half-way (under set -e a
# failed kill of a program already gone ended it before, leaving the X server, which holds this
# script's output, running for ever, so a caller reading the output waited for ever).
# Ends a process and everything it started (a build: cmake, ninja, the compilers).
end_tree() { # pid
  local child
  for child in $(pgrep -P "$1"); do end_tree "$child"; done
  kill "$1" 2>/dev/null
}
cleanup() {
  set +e
  [ -n "$prog" ] && end_tree "$prog"
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "first_start.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
mkdir "$work/home"
HOME=$work/home openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

now() { date +%s.%N; }
load() { cut -d' ' -f1 /proc/loadavg; }
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Runs scripts/run of the clone and prints: seconds until the program file exists (the build
# finished; 0 when it existed before), until the main window and until the users dialog are
# mapped. Leaves scripts/run (become the program) running under GNU time in $prog.
start() { # clone
  local clone=$1 t0 built=0 main="" users="" waited
  t0=$(now)
  [ -x "$clone/build/quental" ] && built=$t0
  CCACHE_DISABLE=1 XDG_DATA_HOME=$work/xdg QT_QPA_PLATFORM=xcb \
    /usr/bin/time -f '%U %S' -o "$work/cpu" "$clone/scripts/run" >"$work/run.log" 2>&1 &
  prog=$!
  while [ -z "$users" ]; do
    if ! kill -0 "$prog" 2>/dev/null; then
      tail -n 30 "$work/run.log" >&2
      echo "first_start.sh: scripts/run ended before the users dialog was shown" \
        "(the end of its output is above)" >&2
      exit 1
    fi
    waited=$(awk -v t0="$t0" -v t="$(now)" 'BEGIN { printf "%d", t - t0 }')
    if [ "$waited" -ge "$limit" ]; then
      tail -n 30 "$work/run.log" >&2
      if [ "$built" = 0 ]; then
        echo "first_start.sh: no program built after $limit s (FIRST_START_LIMIT)" >&2
      else
        echo "first_start.sh: the program was built but its users dialog not shown after" \
          "$limit s (FIRST_START_LIMIT)" >&2
      fi
      exit 1
    fi
    if [ "$built" = 0 ]; then
      # While it builds, a light look for the program file only.
      [ -x "$clone/build/quental" ] && built=$(now)
      sleep 0.05
      continue
    fi
    [ -z "$main" ] && shown " QUENTAL: version 0" && main=$(now)
    [ -n "$main" ] && shown "My Users" && users=$(now)
    sleep 0.02
  done
  awk -v t0="$t0" -v b="$built" -v m="$main" -v u="$users" \
    'BEGIN { printf "%.2f %.2f %.2f\n", (b > 0 ? b - t0 : 0), m - t0, u - t0 }'
}

# Ends the program (the child of GNU time, which then writes the processor time).
stop() {
  pkill -TERM -P "$prog" 2>/dev/null || true
  wait "$prog" 2>/dev/null || true
  prog=""
}

echo "commit $(git -C "$repo" rev-parse --short HEAD), $(nproc) processors"
printf '%-4s %-7s %-9s %-12s %-13s %-9s %-9s %s\n' run start "built (s)" "main window" \
  "users dialog" "CPU (s)" compiled "load average before-after"
for r in $(seq "$runs"); do
  clone=$work/clone$r
  git clone -q "$repo" "$clone"
  for which in first second; do
    l0=$(load)
    start "$clone" >"$work/times"
    stop
    read -r built main users <"$work/times"
    cpu=$(awk '/^[0-9.]+ [0-9.]+$/ { printf "%.1f", $1 + $2 }' "$work/cpu")
    files=$(grep -c 'Building CXX' "$work/run.log" || true)
    printf '%-4s %-7s %-9s %-12s %-13s %-9s %-9s %s\n' "$r" "$which" "$built" "$main" "$users" \
      "$cpu" "$files" "$l0-$(load)"
  done
  git -C "$clone" status --short course | sed 's/^/  git status in the clone: /'
  rm -rf "$clone"
done
