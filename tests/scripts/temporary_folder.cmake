# The temporary folder every test of a run is given (TMPDIR, tests/CMakeLists.txt). STEP=start
# makes it anew, empty, before the first test; STEP=end, after the last, fails naming each
# file or folder the tests left in it (a test program's temporary folders are named after it:
# ui_tests-XXXXXX), then removes it, so that the run leaves nothing behind either way.
#
#   cmake -DFOLDER=<folder> -DSTEP=start|end -P temporary_folder.cmake
cmake_minimum_required(VERSION 3.25)

if(STEP STREQUAL "start")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  return()
endif()
if(NOT STEP STREQUAL "end")
  message(FATAL_ERROR "STEP must be start or end, not \"${STEP}\"")
endif()
# Every file and folder in it, hidden ones too.
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
file(REMOVE_RECURSE "${FOLDER}")
if(left)
  list(SORT left)
  list(JOIN left "\n  " shown)
  message(FATAL_ERROR "the tests left in their temporary folder:\n  ${shown}")
endif()
