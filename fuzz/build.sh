#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and undefined-behaviour
# sanitizers into build-fuzz/. Usage: fuzz/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=${FUZZ_OUT:-build-fuzz}
mkdir -p "$out"
CXX=${CXX_FUZZ:-clang++}
core=(src/platform/text.cpp src/platform/numbers.cpp src/platform/random.cpp src/platform/files.cpp
      src/platform/file_lock.cpp
      src/checking/text_helpers.cpp src/checking/normalise.cpp src/checking/answer_rules.cpp
      src/platform/codepage.cpp
      src/exercise/course_format.cpp src/exercise/course_counts.cpp src/exercise/exercise_loader.cpp
      src/exercise/course_buffer.cpp src/exercise/course_file.cpp
      src/exercise/words.cpp src/exercise/exercise_state.cpp
      src/users/users_file.cpp src/users/marks_report.cpp src/users/marking.cpp src/app/program_state.cpp)
# The code page table converts to and from Qt's strings too: Qt Core is compiled in and linked.
read -r -a qt_flags <<< "$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<< "$(pkg-config --libs Qt6Core)"
flags=(-std=c++20 -g -O2 -fPIC -Isrc -Ifuzz "${qt_flags[@]}" -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined)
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
  "$CXX" "${flags[@]}" "fuzz/${target}_fuzz.cpp" "${objs[@]}" "${qt_libs[@]}" \
    -o "$out/${target}_fuzz"
done
echo "fuzz targets built in $out/"
