#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up beside the floor, in one run under Xvfb with openbox: QUENTAL on the bundled course
# (launch to its main window " QUENTAL: version 0" mapped and first drawn, launch to the users
# dialog "My Users" mapped and first drawn, resident memory one second after the launch) and
# bench/minimal_dialog --maximized, a Qt dialog showing one label, shown maximized as the main
# window is (launch to its window mapped and first drawn, memory). The two programs take turns
# run by run; medians with min-max, and the ratios of the medians.
# Needs xvfb, openbox, libx11-dev and libxdamage-dev.
# Usage: bench/startup.sh [runs]; QUENTAL=path measures another build of the program, and
# BEFORE=path adds a second build (an earlier one, say) to the turns, measured the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENTAL_BENCH=ON -DQUENTAL_WERROR=OFF >/dev/null
cmake --build build-bench -j 2 --target quental minimal_dialog startup_probe >/dev/null
# A display number nobody uses.
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 0.5
  if kill -0 $xvfb 2>/dev/null; then display=":$n"; break; fi
done
[ -n "${display:-}" ] || { echo "no display for Xvfb"; exit 1; }
export DISPLAY=$display
openbox >/dev/null 2>&1 &
wm=$!
work=$(mktemp -d)
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
cp course/quental.txt course/bivbx11.dll "$work/"
probe=$PWD/build-bench/startup_probe
quental=${QUENTAL:-$PWD/build-bench/quental}
: >"$work/quental.runs"
: >"$work/floor.runs"
: >"$work/before.runs"
for _ in $(seq "$runs"); do
  rm -f "$work/qu_users.txt"
  (cd "$work" && "$probe" " QUENTAL: version 0" "My Users" -- "$quental") >>"$work/quental.runs"
  (cd "$work" && "$probe" "Minimal" -- "$OLDPWD/build-bench/minimal_dialog" --maximized) >>"$work/floor.runs"
  if [ -n "${BEFORE:-}" ]; then
    rm -f "$work/qu_users.txt"
    (cd "$work" && "$probe" " QUENTAL: version 0" "My Users" -- "$BEFORE") >>"$work/before.runs"
  fi
done
python3 - "$work/quental.runs" "$work/floor.runs" "$work/before.runs" <<'PY'
import statistics, sys
q = [[float(x) for x in line.split()] for line in open(sys.argv[1])]
f = [[float(x) for x in line.split()] for line in open(sys.argv[2])]
def column(rows, i): return [r[i] for r in rows]
def show(values, unit, scale=1):
    v = [x / scale for x in values]
    return f"median {statistics.median(v):6.1f} {unit} (min {min(v):.1f}, max {max(v):.1f})"
main, mainc, mainp, users, usersc, usersp, qrss = (column(q, i) for i in range(7))
floor, floorc, floorp, frss = (column(f, i) for i in range(4))
med = statistics.median
def line(what, values, unit, base, scale=1):
    print(f"{what:44} {show(values, unit, scale)}  ratio {med(values) / med(base):.2f}")
print(f"{len(q)} runs each, taking turns; wall clock, then the program's processor time by then")
line("QUENTAL launch -> main window mapped", main, "ms", floor)
line("QUENTAL launch -> users dialog mapped", users, "ms", floor)
line("one-label dialog launch -> mapped", floor, "ms", floor)
line("QUENTAL launch -> main window first drawn", mainp, "ms", floorp)
line("QUENTAL launch -> users dialog first drawn", usersp, "ms", floorp)
line("one-label dialog launch -> first drawn", floorp, "ms", floorp)
line("  processor time to the main window", mainc, "ms", floorc)
line("  processor time to the users dialog", usersc, "ms", floorc)
line("  processor time to the one-label dialog", floorc, "ms", floorc)
line("QUENTAL resident memory after 1 s", qrss, "MB", frss, 1024)
line("one-label dialog resident memory after 1 s", frss, "MB", frss, 1024)
b = [[float(x) for x in line.split()] for line in open(sys.argv[3])]
if b:
    bmain, bmainc, bmainp, busers, busersc, busersp, brss = (column(b, i) for i in range(7))
    print("the build given as BEFORE, in the same turns:")
    line("  launch -> main window mapped", bmain, "ms", floor)
    line("  launch -> users dialog mapped", busers, "ms", floor)
    line("  launch -> users dialog first drawn", busersp, "ms", floorp)
    line("  processor time to the main window", bmainc, "ms", floorc)
    line("  processor time to the users dialog", busersc, "ms", floorc)
    line("  resident memory after 1 s", brss, "MB", frss, 1024)
    # Turn by turn, the two builds ran next to each other under much the same load.
    for what, a, c in (("main window", main, bmain), ("users dialog", users, busers),
                       ("users dialog drawn", usersp, busersp)):
        d = [x - y for x, y in zip(a, c)]
        print(f"  QUENTAL minus BEFORE, {what}, turn by turn: median {med(d):+.1f} ms"
              f" (min {min(d):+.1f}, max {max(d):+.1f})")
PY
