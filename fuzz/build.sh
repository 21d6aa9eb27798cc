#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang's libFuzzer and the address and undefined-behaviour
# sanitizers into build-fuzz/. Usage: fuzz/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=${FUZZ_OUT:-build-fuzz}
mkdir -p "$out"
# The compiler, with a launcher before it when one is given ("ccache clang++").
read -r -a CXX <<<"${CXX_FUZZ:-clang++}"
core=(src/core/platform/text.cpp src/core/platform/numbers.cpp src/core/platform/random.cpp
      src/core/platform/files.cpp src/core/platform/file_lock.cpp src/core/platform/text_helpers.cpp
      src/core/checking/normalise.cpp src/core/checking/answer_rules.cpp
      src/core/exercise/course_format.cpp src/core/exercise/course_counts.cpp
      src/core/exercise/exercise_loader.cpp src/core/exercise/course_buffer.cpp
      src/core/exercise/course_file.cpp src/core/platform/codepage.cpp
      src/core/exercise/words.cpp src/core/exercise/exercise_state.cpp
      src/core/users/users_file.cpp src/core/users/marks_report.cpp src/core/users/marking.cpp
      src/core/checking/course_check.cpp src/core/checking/record_layout.cpp
      src/core/session/exercise_session.cpp src/core/session/spoken_text.cpp)
base=(-std=c++20 -g -O2 -Isrc/core -Ifuzz -fno-sanitize-recover=undefined)
# The program's code carries the coverage instrumentation that steers the fuzzer; the standard
# library's functions named in untraced.txt carry none.
untraced=-fsanitize-coverage-ignorelist=fuzz/untraced.txt
cover=("${base[@]}" -fsanitize=fuzzer-no-link,address,undefined "$untraced")
# The targets' helpers and checks (fuzz_common.cpp, users_checks.cpp) are watched by the
# sanitizers but carry no coverage: the fuzzer neither spends time counting their branches nor
# steers inputs by them.
plain=("${base[@]}" -fsanitize=address,undefined)
compile() { # source object flags...
  local src=$1 obj=$2
  shift 2
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$0" -nt "$obj" ] ||
     [ fuzz/untraced.txt -nt "$obj" ] ||
     { [[ $src == fuzz/* ]] && [ -n "$(find src tests fuzz -name '*.h' -newer "$obj")" ]; }; then
    "${CXX[@]}" "$@" -c "$src" -o "$obj"
  fi
}
# The core goes into an archive, so each target links only the objects it uses: the fuzzer
# scans and clears the coverage counters of every linked object after each input.
objs=()
for src in "${core[@]}"; do
  obj="$out/$(echo "$src" | tr '/' '_').o"
  compile "$src" "$obj" "${cover[@]}"
  objs+=("$obj")
done
rm -f "$out/libcore.a"
ar rcs "$out/libcore.a" "${objs[@]}"
# The users checks run the reference over a second copy of the code it calls, built without
# coverage under the namespace quental_plain: the program's passes and the reference share
# helpers (Contains, Pos, EntryMark, ...), and the fuzzer is to trace and count only the
# program's calls of them.
plain_core=(src/core/platform/text.cpp src/core/platform/numbers.cpp src/core/platform/files.cpp
            src/core/platform/file_lock.cpp src/core/users/users_file.cpp
            src/core/users/marking.cpp)
helpers=()
for src in "${plain_core[@]}"; do
  obj="$out/plain_$(echo "$src" | tr '/' '_').o"
  compile "$src" "$obj" "${plain[@]}" -Dquental=quental_plain
  helpers+=("$obj")
done
for src in fuzz/fuzz_common.cpp fuzz/users_checks.cpp; do
  obj="$out/$(basename "$src" .cpp).o"
  compile "$src" "$obj" "${plain[@]}"
  helpers+=("$obj")
done
# The helpers keep their own copies of the traced functions of the standard library (the const
# members that search and compare text, see untraced.txt) under other names, so the linker
# never takes a traced copy from the core for them.
nm --defined-only "${helpers[@]}" | awk '$2 == "W" && $3 ~ /^_ZNKSt/ {print $3, "plain." $3}' |
  sort -u >"$out/plain_names.txt"
for obj in "${helpers[@]}"; do
  objcopy --redefine-syms="$out/plain_names.txt" "$obj"
done
rm -f "$out/libfuzz.a"
ar rcs "$out/libfuzz.a" "${helpers[@]}"
# The core comes first on the link line: where an inline function is built both into the core
# (traced) and into a helper (not), the linker keeps the first copy it meets, so the program's
# code keeps its tracing. The core again after the helpers gives them what the target itself did
# not need.
for target in course normalise memo users files player; do
  "${CXX[@]}" "${base[@]}" -fsanitize=fuzzer,address,undefined "$untraced" "fuzz/${target}_fuzz.cpp" \
    "$out/libcore.a" "$out/libfuzz.a" "$out/libcore.a" -o "$out/${target}_fuzz"
done
echo "fuzz targets built in $out/"
