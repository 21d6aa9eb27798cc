#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for the given number of seconds each (default 60) from its seed
# corpus, printing the executions done. Usage: fuzz/run.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(course normalise memo users files player)
out=${FUZZ_OUT:-build-fuzz}
export FUZZ_OUT=$out
fuzz/build.sh >/dev/null
for t in "${targets[@]}"; do
  corpus=$out/corpus-$t
  mkdir -p "$corpus"
  log=$out/$t.log
  # Longer inputs would only slow a target down: the normaliser's and the memo's texts are
  # cut at 255 characters a line, an exercise of the course fits in 2 KB, and the users target
  # works on the first four learners of its file, which 1 KB holds with lines of every kind
  # (its lines' length limit is the file layer's, fuzzed by the files target). Allocation
  # stacks are not recorded (malloc_context_size=0), which saves a tenth of the time.
  case $t in
    normalise) max_len=768 ;;
    users) max_len=1024 ;;
    memo|course|player) max_len=2048 ;;
    *) max_len=4096 ;;
  esac
  ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0} "$out/${t}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    "$corpus" "fuzz/seeds/$t" >"$log" 2>&1 || { tail -40 "$log"; echo "FAILED: $t"; exit 1; }
  echo "$t: $(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') executions in ${seconds}s"
done
