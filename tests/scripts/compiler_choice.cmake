# Which compiler scripts/configure.sh sets up a build folder with, for each command of
# scripts/setup.sh: the one CXX names, also in a folder configured before with another one, and
# what was built there is built again with it; a command given none keeps the folder's. The
# settings file the user keeps in bin/ (with its lock and backups) stays as it was throughout.
# One scratch folder goes g++, clang++, no compiler named, g++. After each configure the
# default settings file is put in place as the build does, and one small source of the program
# is compiled: the compiler that built its object says who it was.
#
#   cmake -DSOURCE_DIR=<repository> -DSCRATCH_DIR=<folder> -P compiler_choice.cmake
cmake_minimum_required(VERSION 3.25)

find_program(MAKE make REQUIRED)
file(REMOVE_RECURSE "${SCRATCH_DIR}")
set(build "${SCRATCH_DIR}/build")
# The user's settings beside the program, as the program leaves them.
set(kept quorvane.ini quorvane.ini.bak quorvane.ini.bak2 quorvane.ini.lock)
foreach(name IN LISTS kept)
  file(WRITE "${build}/bin/${name}" "the user's ${name}\r\n")
endforeach()
set(object "${build}/src/CMakeFiles/quorvane_core.dir/core/model/checked.cpp.o")

# Configures the folder with CXX=`cxx` (none when empty), then builds as described above and
# checks that the object was built by `expected` (GCC or Clang).
function(configure_and_build what cxx expected)
  set(env --unset=CXXFLAGS --unset=LDFLAGS --unset=QUORVANE_WERROR --unset=CC --unset=CXX
          --unset=CMAKE_GENERATOR)
  if(NOT cxx STREQUAL "")
    list(APPEND env CXX=${cxx})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${env}
            "${SOURCE_DIR}/scripts/configure.sh" "${build}" -DQUORVANE_TESTS=OFF
            -DQUORVANE_BENCHMARKS=OFF
    RESULT_VARIABLE configured ERROR_VARIABLE said)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "${what}: configure.sh failed: ${said}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" --target quorvane_default_settings
                  RESULT_VARIABLE copied OUTPUT_VARIABLE out ERROR_VARIABLE out)
  execute_process(COMMAND ${MAKE} -C "${build}/src" core/model/checked.cpp.o
                  RESULT_VARIABLE built OUTPUT_VARIABLE out2 ERROR_VARIABLE out2)
  if(NOT copied EQUAL 0 OR NOT built EQUAL 0)
    message(FATAL_ERROR "${what}: the build failed:\n${out}\n${out2}")
  endif()
  # GCC signs its objects "GCC: (…) 12.2.0", clang "… clang version 14.0.6".
  file(STRINGS "${object}" clang_signs REGEX "clang version")
  file(STRINGS "${object}" gcc_signs REGEX "GCC: \\(")
  if(clang_signs)
    set(by Clang)
  elseif(gcc_signs)
    set(by GCC)
  else()
    set(by "an unknown compiler")
  endif()
  if(NOT by STREQUAL expected)
    message(FATAL_ERROR "${what}: the program was built by ${by}, not by ${expected}\n${said}")
  endif()
  foreach(name IN LISTS kept)
    file(READ "${build}/bin/${name}" bytes HEX)  # byte for byte (a plain read drops the CRs)
    string(HEX "the user's ${name}\r\n" written)
    if(NOT bytes STREQUAL written)
      file(READ "${build}/bin/${name}" shown)
      message(FATAL_ERROR "${what}: bin/${name} was not kept, it holds:\n${shown}")
    endif()
  endforeach()
  message(STATUS "${what}: built by ${by}, the settings file kept")
endfunction()

configure_and_build("the first command, CXX=g++" g++ GCC)
configure_and_build("the next, CXX=clang++" clang++ Clang)
configure_and_build("the next, with no compiler named" "" Clang)
configure_and_build("the last, CXX=g++ again" g++ GCC)
file(REMOVE_RECURSE "${SCRATCH_DIR}")
