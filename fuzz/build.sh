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
flags=(-std=c++20 -g -O2 -Isrc/core -Ifuzz -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
# The core is compiled once into objects without libFuzzer's main, then linked per target.
objs=()
for src in "${core[@]}"; do
  obj="$out/$(echo "$src" | tr '/' '_').o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then
    "$CXX" "${flags[@]/-fsanitize=fuzzer,address,undefined/-fsanitize=fuzzer-no-link,address,undefined}" -c "$src" -o "$obj"
  fi
  objs+=("$obj")
done
for target in course normalise memo users files; do
  "$CXX" "${flags[@]}" "fuzz/${target}_fuzz.cpp" "${objs[@]}" -o "$out/${target}_fuzz"
done
echo "fuzz targets built in $out/"
