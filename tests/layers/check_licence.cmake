# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the project names its licence in its first lines:
# "SPDX-License-Identifier: GPL-3.0-or-later" (after a script's "#!" line).
# Run as: cmake -DSOURCE_DIR=<checkout> -P check_licence.cmake
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.1
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.sh
  ${SOURCE_DIR}/tests/*.py ${SOURCE_DIR}/tests/*.cmake
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.sh
  ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.sh
  ${SOURCE_DIR}/scripts/*)
list(APPEND sources CMakeLists.txt)
set(missing "")
set(count 0)
foreach(f ${sources})
  file(STRINGS ${SOURCE_DIR}/${f} head LIMIT_COUNT 3)
  string(FIND "${head}" "SPDX-License-Identifier: GPL-3.0-or-later" at)
  if(at EQUAL -1)
    list(APPEND missing ${f})
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 100)
  message(FATAL_ERROR "only ${count} source files found under ${SOURCE_DIR}")
endif()
if(missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "source files without the licence line:\n  ${missing}")
endif()
message(STATUS "${count} source files carry the licence line")
