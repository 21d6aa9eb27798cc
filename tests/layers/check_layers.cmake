# SPDX-License-Identifier: GPL-3.0-or-later
# The layers the build keeps apart, checked from the compile commands the build itself uses.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -P check_layers.cmake
#
# 1. The core is compiled without Qt: none of its compile commands names a Qt include folder,
#    and with the very command the core's text source is compiled with, a file that includes a
#    core header compiles while one that includes <QWidget>, or a control of the widgets layer,
#    fails because that header cannot be found.
# 2. Inside each layer no include runs from a lower folder to a higher one: in the core
#    platform < layout < exercise < checking < users < session < app, in the widgets
#    platform < results < users < window < app.
cmake_minimum_required(VERSION 3.25)
get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(READ "${BUILD_DIR}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(core_command "")
set(core_sources 0)
set(core_batched FALSE)
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  # A build that compiles the core in batches (unity) lists the batch files instead.
  if(NOT file MATCHES "/src/core/|/quental_core\\.dir/Unity/")
    continue()
  endif()
  if(file MATCHES "/Unity/")
    set(core_batched TRUE)
  endif()
  math(EXPR core_sources "${core_sources} + 1")
  string(JSON command GET "${commands}" ${i} command)
  string(JSON directory GET "${commands}" ${i} directory)
  if(command MATCHES "[Qq][Tt]6|/src/widgets")
    message(FATAL_ERROR "A core source is compiled with Qt or the widgets layer in reach:\n${command}")
  endif()
  if(file MATCHES "/src/core/platform/text\\.cpp$" OR
     (core_command STREQUAL "" AND file MATCHES "/quental_core\\.dir/Unity/"))
    set(core_command "${command}")
    set(core_file "${file}")
    set(core_dir "${directory}")
  endif()
endforeach()
set(enough 10)
if(core_batched)
  set(enough 2)
endif()
if(core_sources LESS enough OR core_command STREQUAL "")
  message(FATAL_ERROR "The core's compile commands were not found in ${BUILD_DIR}")
endif()

# Compiles one probe with the core's command; the object goes nowhere.
set(probe_dir "${BUILD_DIR}/layer_probes")
file(MAKE_DIRECTORY "${probe_dir}")
function(compile_probe name text result_var output_var)
  set(probe "${probe_dir}/${name}.cpp")
  file(WRITE "${probe}" "${text}")
  separate_arguments(args UNIX_COMMAND "${core_command}")
  set(run "")
  set(skip_next FALSE)
  foreach(a IN LISTS args)
    if(skip_next)
      set(skip_next FALSE)
    elseif(a STREQUAL "-o" OR a STREQUAL "-MF" OR a STREQUAL "-MT" OR a STREQUAL "-c")
      if(NOT a STREQUAL "-c")
        set(skip_next TRUE)
      endif()
    elseif(a STREQUAL core_file OR a MATCHES "src/core/platform/text\\.cpp$" OR a STREQUAL "-MD")
    else()
      list(APPEND run "${a}")
    endif()
  endforeach()
  execute_process(COMMAND ${run} -fsyntax-only "${probe}"
    WORKING_DIRECTORY "${core_dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result_var} ${rc} PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

compile_probe(core_only
  "#include \"platform/text.h\"\n#include \"users/users_file.h\"\nint main() { return 0; }\n"
  rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "A file including only core headers does not compile with the core's command:\n${out}")
endif()

foreach(probe "QWidget:<QWidget>" "QString:<QString>" "controls:\"platform/controls.h\""
              "exercise_window:\"window/exercise_window.h\"")
  string(REPLACE ":" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 header)
  compile_probe(rule_with_${name}
    "#include \"platform/text.h\"\n#include ${header}\nint main() { return 0; }\n" rc out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "A core file including ${header} compiles; the core must not reach it")
  endif()
  string(REGEX REPLACE "[<>\"]" "" bare "${header}")
  get_filename_component(bare_name "${bare}" NAME)
  if(NOT out MATCHES "${bare_name}: No such file or directory|'${bare}' file not found")
    message(FATAL_ERROR "Including ${header} in the core failed for another reason than a missing header:\n${out}")
  endif()
endforeach()

# The order of the folders inside each layer: a file may include headers of its own folder and
# of the folders before it. An include is taken from the file's own layer when that layer has
# the header, otherwise from the core.
set(core_order platform layout exercise checking users session app)
set(widgets_order platform results users window app)
set(faults "")
foreach(layer core widgets)
  file(GLOB_RECURSE layer_files "${SOURCE_DIR}/src/${layer}/*.h" "${SOURCE_DIR}/src/${layer}/*.cpp")
  foreach(f IN LISTS layer_files)
    file(RELATIVE_PATH rel "${SOURCE_DIR}/src/${layer}" "${f}")
    string(REGEX MATCH "^[a-z_]+" own "${rel}")
    list(FIND ${layer}_order "${own}" own_rank)
    if(own_rank LESS 0)
      string(APPEND faults "${layer}/${rel}: folder ${own} has no place in the ${layer}'s order\n")
      continue()
    endif()
    file(STRINGS "${f}" includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"(([a-z_]+)/[^\"]+)\"" _ "${line}")
      set(header "${CMAKE_MATCH_1}")
      set(folder "${CMAKE_MATCH_2}")
      if(header STREQUAL "" OR NOT EXISTS "${SOURCE_DIR}/src/${layer}/${header}")
        continue()
      endif()
      list(FIND ${layer}_order "${folder}" rank)
      if(rank GREATER own_rank)
        string(APPEND faults "${layer}/${rel}: ${line} runs from ${own} up to ${folder}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Includes against the order of the folders:\n${faults}")
endif()
message(STATUS "core: ${core_sources} sources compiled without Qt; folders of both layers in order")
