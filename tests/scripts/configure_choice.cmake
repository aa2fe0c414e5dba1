# How scripts/configure.sh sets up a build folder for each command of scripts/setup.sh: a
# warning is shown and the build goes on, unless QUORVANE_WERROR=ON (the CI) asks that it stop
# the build; and the compiler flags are those of the environment of each call, never those a
# call before left in the folder's cache. One scratch folder is configured four times: with a
# warning flag of the user's own in CXXFLAGS (as given to the run command), then in a fresh
# environment (the test command afterwards), then as the CI does, then in a fresh environment
# again. After each, a file that draws a warning from that flag and from the project's own is
# compiled with the flags of one of the program's sources (the warnings are told by their
# names, "...shadow]" and "...unused-variable]": the probe's own names hold "shadow").
#
#   cmake -DSOURCE_DIR=<repository> -DSCRATCH_DIR=<folder> -P configure_choice.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
set(probe "${SCRATCH_DIR}/probe.cpp")
file(WRITE "${probe}" "struct Probe {\n  int v = 0;\n  int shadowed(int v) { int unused = v; return v; }\n};\n")

# Configures the scratch folder with the environment `env` (NAME=value items) alone, then
# compiles the probe as the folder compiles the program: `expect_shadow` says whether the
# user's flag is there, `expect_built` whether the warnings let the build go on.
function(configure_and_compile what env expect_shadow expect_built)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=LDFLAGS --unset=QUORVANE_WERROR
            CMAKE_EXPORT_COMPILE_COMMANDS=ON ${env}
            "${SOURCE_DIR}/scripts/configure.sh" "${SCRATCH_DIR}/build"
    RESULT_VARIABLE configured ERROR_VARIABLE said)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "${what}: configure.sh failed: ${said}")
  endif()
  file(READ "${SCRATCH_DIR}/build/compile_commands.json" commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(line "")
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file MATCHES "/src/core/.*\\.cpp$")
      string(JSON line GET "${commands}" ${i} command)
      string(JSON dir GET "${commands}" ${i} directory)
      break()
    endif()
  endforeach()
  if(line STREQUAL "")
    message(FATAL_ERROR "no source of the program in compile_commands.json")
  endif()
  separate_arguments(args UNIX_COMMAND "${line}")
  # The same compiler and flags, on the probe, into the scratch folder.
  set(probe_args "")
  set(skip FALSE)
  foreach(a IN LISTS args)
    if(skip)
      set(skip FALSE)
    elseif(a STREQUAL "-o" OR a STREQUAL "-c")
      set(skip TRUE)
    else()
      list(APPEND probe_args "${a}")
    endif()
  endforeach()
  execute_process(COMMAND ${probe_args} -c "${probe}" -o "${SCRATCH_DIR}/probe.o"
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE built ERROR_VARIABLE said)
  if(NOT said MATCHES "unused-variable\\]")
    message(FATAL_ERROR "${what}: the project's own warning flags are missing:\n${said}")
  endif()
  if(expect_shadow AND NOT said MATCHES "shadow\\]")
    message(FATAL_ERROR "${what}: the flags of the environment are not used:\n${line}\n${said}")
  endif()
  if(NOT expect_shadow AND said MATCHES "shadow\\]")
    message(FATAL_ERROR "${what}: flags of an earlier call stuck to the folder:\n${line}\n${said}")
  endif()
  if(expect_built AND NOT built EQUAL 0)
    message(FATAL_ERROR "${what}: a warning stops the build:\n${said}")
  endif()
  if(NOT expect_built AND built EQUAL 0)
    message(FATAL_ERROR "${what}: a warning does not stop the build")
  endif()
  message(STATUS "${what}: as expected")
endfunction()

configure_and_compile("the run command, given CXXFLAGS" "CXXFLAGS=-Wshadow" TRUE TRUE)
configure_and_compile("the test command, in a fresh shell" "" FALSE TRUE)
configure_and_compile("the CI" "QUORVANE_WERROR=ON" FALSE FALSE)
configure_and_compile("the test command after the CI" "" FALSE TRUE)
file(REMOVE_RECURSE "${SCRATCH_DIR}")
