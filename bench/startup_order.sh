#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/app/startup_order.txt, the list of the program's own functions that run from the
# launch until the users dialog is shown and drawn (and the chooser's wait of a second has
# passed), which the link uses to lay them out side by side (see QUENTAL_STARTUP_ORDER in
# CMakeLists.txt). The program runs once under callgrind, on Xvfb with openbox, on the bundled
# course with no users file; the functions are listed by their link names, the program's own
# object only. Run it again after changing what start-up does; a stale list costs memory,
# never correctness.
# Needs valgrind, xvfb and openbox. Usage: bench/startup_order.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENTAL_BENCH=ON -DQUENTAL_WERROR=OFF >/dev/null
cmake --build build-bench -j 2 --target quental >/dev/null
quental=$PWD/build-bench/quental
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cp course/quental.txt course/bivbx11.dll "$work/"
(cd "$work" && timeout -s INT 20 valgrind --tool=callgrind --demangle=no \
  --callgrind-out-file="$work/callgrind.out" "$quental" >/dev/null 2>&1) || true
[ -s "$work/callgrind.out" ] || { echo "startup_order.sh: callgrind wrote nothing" >&2; exit 1; }
python3 - "$work/callgrind.out" "$quental" src/app/startup_order.txt <<'PY'
import re, sys
out, program, target = sys.argv[1:]
objects, functions, order, seen = {}, {}, [], set()
current = None
for line in open(out, errors="replace"):
    line = line.rstrip("\n")
    m = re.match(r"^(c?ob)=\((\d+)\)(?: (.*))?$", line)
    if m:
        kind, number, name = m.groups()
        if name:
            objects[number] = name
        if kind == "ob":
            current = objects[number]
        continue
    m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
    if not m:
        continue
    kind, number, name = m.groups()
    if name:
        functions[number] = name
    if kind == "fn" and current == program:
        # callgrind marks a recursive or repeated entry with a quote and a number
        symbol = functions[number].split("'")[0]
        if not symbol.startswith("0x") and symbol not in seen:
            seen.add(symbol)
            order.append(symbol)
if len(order) < 20:
    sys.exit(f"startup_order.sh: only {len(order)} functions of the program ran; not written")
with open(target, "w") as f:
    f.write("\n".join(order) + "\n")
print(f"{len(order)} functions written to {target}")
PY
