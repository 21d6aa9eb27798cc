#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and undefined-behaviour
# sanitizers into build-fuzz/. Usage: fuzz/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=${FUZZ_OUT:-build-fuzz}
mkdir -p "$out"
CXX=${CXX_FUZZ:-clang++}
core=(src/core/platform/text.cpp src/core/platform/numbers.cpp src/core/platform/random.cpp
      src/core/platform/files.cpp src/core/platform/file_lock.cpp src/core/platform/text_helpers.cpp
      src/core/checking/normalise.cpp src/core/checking/answer_rules.cpp
      src/core/exercise/course_format.cpp src/core/exercise/course_counts.cpp
      src/core/exercise/exercise_loader.cpp src/core/exercise/course_buffer.cpp
      src/core/exercise/course_file.cpp src/core/platform/codepage.cpp
      src/core/exercise/words.cpp src/core/exercise/exercise_state.cpp
      src/core/users/users_file.cpp src/core/users/marks_report.cpp src/core/users/marking.cpp
      src/core/app/program_state.cpp)
base=(-std=c++20 -g -O2 -Isrc/core -Ifuzz -fno-sanitize-recover=undefined)
# The program's code carries the coverage instrumentation that steers the fuzzer.
cover=("${base[@]}" -fsanitize=fuzzer-no-link,address,undefined)
# The targets' helpers and checks (fuzz_common.cpp) are watched by the sanitizers but carry no
# coverage: the fuzzer neither spends time counting their branches nor steers inputs by them.
plain=("${base[@]}" -fsanitize=address,undefined)
compile() { # source object flags...
  local src=$1 obj=$2
  shift 2
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$0" -nt "$obj" ] ||
     { [ "$src" = fuzz/fuzz_common.cpp ] && [ -n "$(find src tests fuzz -name '*.h' -newer "$obj")" ]; }; then
    "$CXX" "$@" -c "$src" -o "$obj"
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
compile fuzz/fuzz_common.cpp "$out/fuzz_common.o" "${plain[@]}"
for target in course normalise memo users files; do
  "$CXX" "${base[@]}" -fsanitize=fuzzer,address,undefined "fuzz/${target}_fuzz.cpp" \
    "$out/fuzz_common.o" "$out/libcore.a" -o "$out/${target}_fuzz"
done
echo "fuzz targets built in $out/"
