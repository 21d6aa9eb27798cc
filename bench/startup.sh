#!/usr/bin/env bash
# Start-up to the first window: QUENTAL on the bundled course (until its main window
# " QUENTAL: version 0" is mapped) beside a minimal Qt Widgets program showing one empty
# dialog, both measured the same way under Xvfb (polling for the window every 5 ms):
# several runs each, medians and their ratio.
# Needs xvfb and xdotool (apt-get install xvfb xdotool). Usage: bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENTAL_BENCH=ON -DQUENTAL_WERROR=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target quental minimal_dialog >/dev/null
# A display number nobody uses.
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 0.5
  if kill -0 $xvfb 2>/dev/null; then display=":$n"; break; fi
done
[ -n "${display:-}" ] || { echo "no display for Xvfb"; exit 1; }
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
measure() { # program title workdir
  local start end pid
  start=$(date +%s%N)
  (cd "$3" && exec "$1") >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || { echo "$1 ended before its window showed" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}
work=$(mktemp -d)
cp course/quental.txt course/bivbx11.dll "$work/"
q=(); m=()
for _ in $(seq "$runs"); do
  rm -f "$work/qu_users.txt"
  q+=("$(measure "$PWD/build-bench/quental" " QUENTAL: version 0" "$work")")
  m+=("$(measure "$PWD/build-bench/minimal_dialog" "Minimal" "$work")")
done
python3 - "${q[*]}" "${m[*]}" <<'PY'
import statistics, sys
q = [int(x) for x in sys.argv[1].split()]
m = [int(x) for x in sys.argv[2].split()]
mq, mm = statistics.median(q), statistics.median(m)
print(f"QUENTAL to its first window: median {mq:.0f} ms over {len(q)} runs {q}")
print(f"minimal Qt dialog:           median {mm:.0f} ms over {len(m)} runs {m}")
print(f"ratio: {mq / mm:.2f}")
PY
rm -rf "$work"
