# The temporary folder a run is given (TMPDIR): every test of a ctest run has one
# (tests/CMakeLists.txt), and so has each fuzz target that scripts/fuzz.sh runs, as its home
# folder too. STEP=start makes it anew, empty, before the run; STEP=end, after
# it, fails naming each file or folder the run left in it (a test program's temporary folders
# are named after it: ui_tests-XXXXXX), then removes it, so that the run leaves nothing behind
# either way. The end also names what the run left in the system's shared folders, /tmp and
# /dev/shm (memory, kept until the machine restarts): anything there named after the program
# ("quorvane…") or after a test or fuzz program ("…_tests-…", "…_fuzz-…") that is newer than
# the start. Older ones, and other programs' files, are not the run's.
#
#   cmake -DFOLDER=<folder> -DSTEP=start|end [-DWHO=<what ran>] -P temporary_folder.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT WHO)
  set(WHO "the tests")
endif()
set(stamp "${FOLDER}.started")

if(STEP STREQUAL "start")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  file(TOUCH "${stamp}")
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
  file(REMOVE "${stamp}")
  message(FATAL_ERROR "${WHO} left in their temporary folder:\n  ${shown}")
endif()

# The shared folders. A folder that scripts/fuzz.sh makes for a run of its own is the script's
# to remove (another run may be going on beside this one).
get_filename_component(own "${FOLDER}" DIRECTORY)
set(shared "")
foreach(dir /tmp /dev/shm)
  if(IS_DIRECTORY "${dir}")
    file(GLOB entries LIST_DIRECTORIES true "${dir}/quorvane*" "${dir}/*_tests-*"
         "${dir}/*_fuzz-*")
    foreach(entry IN LISTS entries)
      get_filename_component(name "${entry}" NAME)
      if(entry STREQUAL own OR name MATCHES "^quorvane-fuzz-run\\.")
        continue()
      endif()
      # (A stamp that is gone counts as older than anything: nothing is named then.)
      if(EXISTS "${stamp}" AND "${entry}" IS_NEWER_THAN "${stamp}")
        list(APPEND shared "${entry}")
      endif()
    endforeach()
  endif()
endforeach()
file(REMOVE "${stamp}")
if(shared)
  list(SORT shared)
  list(JOIN shared "\n  " shown)
  message(FATAL_ERROR "${WHO} left in the system's shared folders:\n  ${shown}")
endif()
