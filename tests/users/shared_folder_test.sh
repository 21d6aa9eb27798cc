#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies of the program on machines whose locks do not meet: one folder is mounted twice with
# bindfs (FUSE), whose mounts do not pass flock or record locks on to each other, and 2 and 4
# writer processes record 60 marks each through the two mounts, at the same time. Then the
# same through one mount, where the locks meet; and through two mounts again while the lock
# file is removed through the first one over and over (another machine cleaning the folder),
# which the second mount keeps seeing for a while. Before the writers start, every case's
# folder holds a temporary copy dated an hour ahead, as a machine whose clock runs wrong
# leaves one when its copy of the program is killed.
#
# Checked: the users file exists at the end and is well formed (every learner's header once,
# then one block line of well-formed entries); every mark is in the file with its value or was
# reported by its writer as not recorded (a mark neither is a silent loss); a watcher looking at
# the folder every half millisecond finds the users file every time; no temporary copy is left.
# Through one mount nothing may be reported at all, and no mark is ever reported for a lock
# file that could not be opened (a removed lock file is made again). The figures of each case
# are printed.
#
#   shared_folder_test.sh WRITER [RUNS]
#
# Exits 77 (skipped) where there is no /dev/fuse, no bindfs, or mounting is not possible.
set -u
writer=$1
runs=${2:-1}
marks=60

if [ ! -e /dev/fuse ]; then echo "SKIP: /dev/fuse is absent, so no FUSE folder can be mounted here"; exit 77; fi
if ! command -v bindfs >/dev/null; then echo "SKIP: bindfs is not installed (scripts/deps installs it)"; exit 77; fi
if ! command -v python3 >/dev/null; then echo "SKIP: python3 is not installed (scripts/deps installs it)"; exit 77; fi

base=$(mktemp -d)
src=$base/folder
m1=$base/mount1
m2=$base/mount2
mkdir -p "$src" "$m1" "$m2"
cleanup() {
  for m in "$m1" "$m2"; do
    mountpoint -q "$m" && { fusermount -u "$m" 2>/dev/null || umount "$m" 2>/dev/null; }
  done
  rm -rf "$base"
}
trap cleanup EXIT
if ! bindfs "$src" "$m1" 2>"$base/mount.err" || ! bindfs "$src" "$m2" 2>>"$base/mount.err"; then
  echo "SKIP: bindfs cannot mount here: $(cat "$base/mount.err")"
  exit 77
fi

failed=0
# run_case NAME WRITERS REMOVE MOUNT...
# Each case works in a folder of its own inside the mounted one. REMOVE: 1 to remove the lock
# file through the first mount every 10 ms while the writers work.
cases=0
run_case() {
  local name=$1 writers=$2 remove=$3
  shift 3
  cases=$((cases + 1))
  local mounts=()
  for m in "$@"; do mounts+=("$m/case$cases"); done
  local dir=$src/case$cases
  mkdir "$dir"
  : >"$dir/qu_users.txt"
  for ((w = 1; w <= writers; w++)); do printf '**Writer %d*\r\n' "$w" >>"$dir/qu_users.txt"; done
  # Left by a copy killed on a machine whose clock runs an hour ahead.
  printf '**Writer 1*\r\nBL1##ex1#' >"$dir/bytheway.txt"
  touch -d '+1 hour' "$dir/bytheway.txt"
  rm -f "$base"/out.* "$base/stop"
  python3 - "$dir/qu_users.txt" "$base/stop" >"$base/watch" <<'PY' &
import os, sys, time
path, stop = sys.argv[1], sys.argv[2]
missing = looks = 0
while not os.path.exists(stop):
    looks += 1
    if not os.path.exists(path):
        missing += 1
    time.sleep(0.0005)
print(missing, looks)
PY
  local watcher=$!
  local remover=
  if [ "$remove" = 1 ]; then
    (while [ ! -e "$base/stop" ]; do rm -f "${mounts[0]}/qu_users.lock"; sleep 0.01; done) &
    remover=$!
  fi
  local pids=()
  for ((w = 1; w <= writers; w++)); do
    local m=${mounts[$(((w - 1) % ${#mounts[@]}))]}
    "$writer" "$m/" "**Writer $w*" "$marks" >"$base/out.$w" 2>&1 &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  touch "$base/stop"
  wait "$watcher"
  if [ -n "$remover" ]; then wait "$remover"; fi
  python3 - "$dir/qu_users.txt" "$writers" "$marks" "$name" "$base" "${#mounts[@]}" <<'PY' || failed=1
import os, re, sys
path, writers, marks, name, base, mounts = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5], int(sys.argv[6])
missing, looks = open(os.path.join(base, "watch")).read().split()
problems = []
if not os.path.exists(path):
    print(f"{name}: FAIL: no users file at the end")
    sys.exit(1)
data = open(path, "rb").read()
if data and not data.endswith(b"\r\n"):
    problems.append("the file does not end with a line end")
lines = data.split(b"\r\n")[:-1] if data else []
entries = {}
current = None
headers = {}
for line in lines:
    m = re.fullmatch(rb"\*\*Writer (\d+)\*", line)
    if m:
        current = int(m.group(1))
        headers[current] = headers.get(current, 0) + 1
        continue
    m = re.fullmatch(rb"BL1##((?:ex\d+#[1-5]#)*)", line)
    if not m or current is None:
        problems.append(f"malformed line: {line[:80]!r}")
        continue
    if current in entries:
        problems.append(f"second block line for writer {current}")
    found = {}
    for e in re.finditer(rb"ex(\d+)#([1-5])#", m.group(1)):
        ex = int(e.group(1))
        if ex in found:
            problems.append(f"writer {current}: ex{ex} twice")
        found[ex] = chr(e.group(2)[0])
    entries[current] = found
for w in range(1, writers + 1):
    if headers.get(w, 0) != 1:
        problems.append(f"writer {w}: header found {headers.get(w, 0)} times")
recorded = reported = silent = 0
lost = []
for w in range(1, writers + 1):
    out = open(os.path.join(base, f"out.{w}")).read()
    if "done" not in out.split("\n"):
        problems.append(f"writer {w} did not finish: {out[-300:]}")
    rep = {int(m.group(1)) for m in re.finditer(r"^reported (\d+):", out, re.M)}
    got = entries.get(w, {})
    for ex in range(1, marks + 1):
        want = chr(ord("1") + ex % 5)
        if got.get(ex) == want:
            recorded += 1
        elif ex in rep:
            reported += 1
        else:
            silent += 1
            lost.append(f"writer {w} ex{ex}")
    for ex, mark in got.items():
        if ex < 1 or ex > marks or mark != chr(ord("1") + ex % 5):
            problems.append(f"writer {w}: ex{ex}#{mark}# was never recorded")
messages = set()
for w in range(1, writers + 1):
    for m in re.finditer(r"^reported \d+: (.*?)(?::\s*/.*)?$", open(os.path.join(base, f"out.{w}")).read(), re.M):
        messages.add(m.group(1))
print(f"{name}: {writers * marks} marks, {recorded} in the file, {reported} reported as not recorded, "
      f"{silent} lost silently; no users file in {missing} of {looks} looks at the folder")
for m in sorted(messages):
    print(f"  reported: {m}")
if lost:
    print("  lost silently: " + ", ".join(lost))
if silent:
    problems.append(f"{silent} marks lost silently")
if int(missing):
    problems.append(f"the folder had no users file in {missing} looks")
if mounts == 1 and reported:
    problems.append(f"{reported} marks reported through one mount, where the locks meet")
if any("Cannot lock" in m for m in messages):
    problems.append("a mark was reported for a lock file that could not be opened or locked")
if os.path.exists(os.path.join(os.path.dirname(path), "bytheway.txt")):
    problems.append("a temporary copy was left in the folder")
for p in problems:
    print(f"{name}: FAIL: {p}")
sys.exit(1 if problems else 0)
PY
}

for ((r = 1; r <= runs; r++)); do
  run_case "two mounts, 2 writers" 2 0 "$m1" "$m2"
  run_case "two mounts, 4 writers" 4 0 "$m1" "$m2"
  run_case "one mount, 2 writers" 2 0 "$m1"
  run_case "one mount, 4 writers" 4 0 "$m1"
  run_case "two mounts, 2 writers, the lock file removed again and again" 2 1 "$m1" "$m2"
done
exit $failed
