#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window player on random courses for a while. A window per input is too slow for
# libFuzzer, so the courses come from the player test's own generator (tests/player/
# course_maker.h): each round takes the next seed and works every exercise the checker accepts
# in COURSES random courses by keys and by mouse at 800x600, 1366x768 and 1920x1080 (six
# ways, each its own courses), JOBS rounds side by side.
#
#   fuzz/window_player.sh [SECONDS] [BUILD] [COURSES]    600 s of build-test-plain, 4 courses
#
# WINDOW_PLAYER_SEED sets the first seed (1000). Every round's output goes to
# BUILD/window_player/seed_N.log; a course in which the player met a fault that no known-fault
# entry of tests/player/window_player_test.cpp names is kept there as random_course_S-C.txt
# (S the way's seed, C its number), to be checked with quental --check and replayed. At the end
# the figures: rounds, courses, exercises played, finished with mark 5, known faults met (by
# kind) and new faults.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${2:-build-test-plain}
courses=${3:-4}
jobs=${JOBS:-2}
seed=${WINDOW_PLAYER_SEED:-1000}
program=$build/player_tests
[ -x "$program" ] || { echo "no $program: build the target player_tests first" >&2; exit 2; }
out=$(cd "$build" && pwd)/window_player
rm -rf "$out"
mkdir -p "$out"

round() {
  QT_QPA_PLATFORM=offscreen QUENTAL_PLAYER_SEED=$1 QUENTAL_PLAYER_COURSES=$courses \
    QUENTAL_PLAYER_DUMP="$out" "$program" --gtest_filter='*WorksRandomCourses*' \
    >"$out/seed_$1.log" 2>&1 || true
}

start=$SECONDS
rounds=0
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  pids=()
  for ((j = 0; j < jobs; j++)); do
    round $((seed + j)) &
    pids+=($!)
  done
  wait "${pids[@]}"
  seed=$((seed + jobs))
  rounds=$((rounds + jobs))
done
elapsed=$((SECONDS - start))

cat "$out"/seed_*.log | awk -v rounds="$rounds" -v elapsed="$elapsed" '
  /^random courses from seed/ { courses += $6; accepted += $8; refused += $11 }
  /^window player at/ { played += $7; fives += $9; keys += $16; drags += $19 }
  /^known fault \[/ { kind = substr($0, 14); sub(/\].*/, "", kind); kinds[kind]++ }
  /^random course [0-9]+-[0-9]+ block/ { failures++; print "new fault: " substr($0, 1, 300) }
  END {
    printf "%d rounds in %d s: %d courses, %d exercises accepted, %d refused by the checker\n",
      rounds, elapsed, courses, accepted, refused
    printf "%d exercises played (6 ways), %d with mark 5 and no fault; %d key presses, %d drags\n",
      played, fives, keys, drags
    for (k in kinds) printf "  known fault met %d times: %s\n", kinds[k], k
    printf "new faults: %d\n", failures
  }'
ls "$out"/random_course_*.txt 2>/dev/null || true
