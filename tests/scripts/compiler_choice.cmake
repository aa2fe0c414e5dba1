# Which compiler scripts/configure.sh sets up a build folder with, for each command of
# scripts/setup.sh: the one CXX names, also in a folder configured before with another one, and
# what was built there is built again with it; a command given none keeps the folder's. The
# settings file the user keeps in bin/ (with its lock and backups) stays as it was throughout.
# After each configure the default settings file is put in place as the build does, and one
# small source of the program is compiled: the compiler that built its object says who it was.
#
# SEQUENCE=named: one scratch folder goes g++, clang++, no compiler named, g++.
# SEQUENCE=launcher: the compiler behind a launcher (a script that runs the command it is
# given, as ccache does) and by a path relative to where the user stands: g++ behind the
# launcher, clang++ behind it, the same again (nothing is built again), then a compiler script
# named relative to the folder the command is called from; a name that is no program, bare or
# by a path, is told as such and changes nothing.
#
#   cmake -DSOURCE_DIR=<repository> -DSCRATCH_DIR=<folder> -DSEQUENCE=named|launcher
#         -P compiler_choice.cmake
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

function(settings_kept what)
  foreach(name IN LISTS kept)
    file(READ "${build}/bin/${name}" bytes HEX)  # byte for byte (a plain read drops the CRs)
    string(HEX "the user's ${name}\r\n" written)
    if(NOT bytes STREQUAL written)
      file(READ "${build}/bin/${name}" shown)
      message(FATAL_ERROR "${what}: bin/${name} was not kept, it holds:\n${shown}")
    endif()
  endforeach()
endfunction()

# Runs configure.sh on the folder with CXX=`cxx` (none when empty) from the folder `from`.
function(configure cxx from result said)
  set(env --unset=CXXFLAGS --unset=LDFLAGS --unset=QUORVANE_WERROR --unset=CC --unset=CXX
          --unset=CMAKE_GENERATOR)
  if(NOT cxx STREQUAL "")
    list(APPEND env "CXX=${cxx}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${env}
            "${SOURCE_DIR}/scripts/configure.sh" "${build}" -DQUORVANE_TESTS=OFF
            -DQUORVANE_BENCHMARKS=OFF
    WORKING_DIRECTORY "${from}" RESULT_VARIABLE code ERROR_VARIABLE err)
  set(${result} "${code}" PARENT_SCOPE)
  set(${said} "${err}" PARENT_SCOPE)
endfunction()

# Configures the folder with CXX=`cxx`, then builds as described above and checks that the
# object was built by `expected` (GCC or Clang). Options: FROM <folder> calls the script from
# there (the repository otherwise); UNCHANGED: nothing is built again.
function(configure_and_build what cxx expected)
  cmake_parse_arguments(ARG "UNCHANGED" "FROM" "" ${ARGN})
  if(NOT ARG_FROM)
    set(ARG_FROM "${SOURCE_DIR}")
  endif()
  if(EXISTS "${object}")
    file(TIMESTAMP "${object}" before "%s%f")
  endif()
  configure("${cxx}" "${ARG_FROM}" configured said)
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
  if(ARG_UNCHANGED)
    file(TIMESTAMP "${object}" after "%s%f")
    if(NOT after STREQUAL before OR said MATCHES "built again")
      message(FATAL_ERROR "${what}: the folder was built again\n${said}")
    endif()
  endif()
  settings_kept("${what}")
  message(STATUS "${what}: built by ${by}, the settings file kept")
endfunction()

# CXX names no program: the script says which, in the user's words, and changes nothing.
function(refused what cxx word)
  file(TIMESTAMP "${object}" before "%s%f")
  configure("${cxx}" "${SCRATCH_DIR}" code said)
  string(FIND "${said}" "CXX=\"${cxx}\": ${word}: no such program" at)
  if(NOT code EQUAL 2 OR at EQUAL -1)
    message(FATAL_ERROR "${what}: configure.sh ended with ${code}, saying:\n${said}")
  endif()
  file(TIMESTAMP "${object}" after "%s%f")
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${what}: the folder changed")
  endif()
  settings_kept("${what}")
  message(STATUS "${what}: refused, nothing changed")
endfunction()

if(SEQUENCE STREQUAL "named")
  configure_and_build("the first command, CXX=g++" g++ GCC)
  configure_and_build("the next, CXX=clang++" clang++ Clang)
  configure_and_build("the next, with no compiler named" "" Clang)
  configure_and_build("the last, CXX=g++ again" g++ GCC)
elseif(SEQUENCE STREQUAL "launcher")
  # A launcher that runs the command it is given, and a compiler of the user's own beside
  # where the user stands.
  set(launcher "${SCRATCH_DIR}/launch")
  file(WRITE "${launcher}" "#!/bin/sh\nexec \"$@\"\n")
  file(WRITE "${SCRATCH_DIR}/tools/cxx" "#!/bin/sh\nexec g++ \"$@\"\n")
  file(CHMOD "${launcher}" "${SCRATCH_DIR}/tools/cxx" PERMISSIONS OWNER_READ OWNER_WRITE
       OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  configure_and_build("CXX=\"launch g++\"" "${launcher} g++" GCC)
  configure_and_build("CXX=\"launch clang++\"" "${launcher} clang++" Clang)
  configure_and_build("CXX=\"launch clang++\" again" "${launcher} clang++" Clang UNCHANGED)
  configure_and_build("CXX=tools/cxx, from the folder that holds tools/" tools/cxx GCC
                      FROM "${SCRATCH_DIR}")
  refused("CXX=no-such-compiler++" no-such-compiler++ no-such-compiler++)
  refused("CXX=/no/such/g++" /no/such/g++ /no/such/g++)
  refused("CXX=\"launch no-such-compiler++\"" "${launcher} no-such-compiler++"
          no-such-compiler++)
else()
  message(FATAL_ERROR "SEQUENCE must be named or launcher, not \"${SEQUENCE}\"")
endif()
file(REMOVE_RECURSE "${SCRATCH_DIR}")
