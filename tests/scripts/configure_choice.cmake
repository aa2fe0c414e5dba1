# The compiler flags each command of scripts/setup.sh builds with, as scripts/configure.sh
# sets them: "run" builds whatever the user's compiler warns about, "test" stops at the first
# warning. One scratch folder is configured as "run", then as "test", then as "run" again (a
# setting that one command leaves in the folder's cache must not hold for the other), with a
# warning flag of the user's own in CXXFLAGS; after each, a file that draws a warning from
# that flag and from the project's own is compiled with the flags of one of the program's
# sources.
#
#   cmake -DSOURCE_DIR=<repository> -DSCRATCH_DIR=<folder> -P configure_choice.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
set(probe "${SCRATCH_DIR}/probe.cpp")
file(WRITE "${probe}" "struct Probe {\n  int v = 0;\n  int shadowed(int v) { int unused = v; return v; }\n};\n")

function(configure_and_compile command expect_built)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env CXXFLAGS=-Wshadow CMAKE_EXPORT_COMPILE_COMMANDS=ON
            "${SOURCE_DIR}/scripts/configure.sh" ${command} "${SCRATCH_DIR}/build"
    RESULT_VARIABLE configured ERROR_VARIABLE said)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configure.sh ${command} failed: ${said}")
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
  if(NOT said MATCHES "shadow" OR NOT said MATCHES "unused")
    message(FATAL_ERROR "${command}: the compiler did not warn as expected:\n${said}")
  endif()
  set(result "stops the build")
  if(built EQUAL 0)
    set(result "is let through")
  endif()
  if(expect_built AND NOT built EQUAL 0)
    message(FATAL_ERROR "as \"${command}\" configures it, a warning stops the build:\n${said}")
  endif()
  if(NOT expect_built AND built EQUAL 0)
    message(FATAL_ERROR "as \"${command}\" configures it, a warning does not stop the build")
  endif()
  message(STATUS "${command}: a warning ${result}")
endfunction()

configure_and_compile(run TRUE)
configure_and_compile(test FALSE)
configure_and_compile(run TRUE)
file(REMOVE_RECURSE "${SCRATCH_DIR}")
