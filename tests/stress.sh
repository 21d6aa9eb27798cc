#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window, end-to-end and journey tests again and again while the processors are kept
# busy with other work (two busy processes per core), and reports each test's failures: a test
# that waits for a time instead of the state it needs fails here sooner or later.
#
#   tests/stress.sh [RUNS] [BUILD]     20 runs of BUILD (build-test-asan, the sanitizer build of
#                                      scripts/test) unless told otherwise
#
# STRESS_LABELS picks the tests by their ctest label (default: the test programs of tests/app,
# tests/e2e, tests/users, tests/window and tests/player, and the journeys). The table of every
# test, its runs and its failures goes to BUILD/stress/report.txt, each failed run's output
# beside it; the script ends with status 1 when any test failed once.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${2:-build-test-asan}
labels=${STRESS_LABELS:-'^(app|e2e|users|window|player|journey)$'}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests built in $build: run scripts/test first" >&2; exit 2; }
out=$(cd "$build" && pwd)/stress
rm -rf "$out"
mkdir -p "$out"

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT
for ((i = 0; i < 2 * $(nproc); i++)); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

# Every test the labels pick, by name.
mapfile -t tests < <(cd "$build" && ctest -N -L "$labels" | sed -n 's/^ *Test *#[0-9]*: //p')
[ ${#tests[@]} -gt 0 ] || { echo "no test has a label matching $labels" >&2; exit 2; }
declare -A failures
for t in "${tests[@]}"; do failures[$t]=0; done

start=$SECONDS
for ((run = 1; run <= runs; run++)); do
  log=$out/run$run.log
  status=0
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest -L "$labels" -j "$(nproc)" --output-on-failure \
    >"$log" 2>&1) || status=$?
  failed=()
  if [ $status -ne 0 ]; then
    # ctest lists this run's failed tests as "number:name".
    mapfile -t failed < <(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null)
    [ ${#failed[@]} -gt 0 ] || failed=("(ctest itself, status $status)")
    for t in "${failed[@]}"; do failures[$t]=$((${failures[$t]:-0} + 1)); done
  else
    rm -f "$log"
  fi
  echo "run $run/$runs: ${#failed[@]} failed$([ ${#failed[@]} -eq 0 ] || printf ' (%s)' "${failed[*]}"), load $(cut -d' ' -f1-3 /proc/loadavg), $((SECONDS - start)) s so far"
done
stop_busy
busy=()

report=$out/report.txt
{
  printf '%-100s %5s %8s\n' test runs failures
  for t in "${tests[@]}" "${!failures[@]}"; do echo "$t"; done | sort -u | while read -r t; do
    printf '%-100s %5d %8d\n' "$t" "$runs" "${failures[$t]}"
  done
} >"$report"
total=0
for t in "${!failures[@]}"; do total=$((total + failures[$t])); done
echo "$runs runs of ${#tests[@]} tests under $((2 * $(nproc))) busy processes in $((SECONDS - start)) s: $total failures (table: $report)"
awk 'NR > 1 && $NF > 0' "$report"
[ "$total" -eq 0 ]
