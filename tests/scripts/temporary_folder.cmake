# The temporary folder a run is given (TMPDIR): every test of a ctest run has one
# (tests/CMakeLists.txt), and so has each fuzz target that scripts/fuzz.sh runs, as its home
# folder too. STEP=start makes it anew, empty, before the run; STEP=end, after it, fails naming
# each file or folder the run left in it (a test program's temporary folders are named after
# it: ui_tests-XXXXXX), then removes it, so that the run leaves nothing behind either way.
#
# The end also names what the run left in the system's shared folders, /tmp and /dev/shm
# (memory, kept until the machine restarts): an entry there that this run made, with a name its
# programs give: NAMES, a comma-separated list of patterns, by default the program's
# ("quorvane…", "Quorvane…": its application name) and those of the test and fuzz programs
# ("…_tests-…", "…_fuzz-…"); a run names only its own programs (a fuzz target's run,
# "parser_fuzz-…", not the tests'). Beyond its name, an entry carries no mark of the run that
# made it, so the start lists the entries already there (in <folder>.started), and the end
# names an entry only when it is not on that list and belongs to the user who runs the check:
# what was there before, and another user's entries, are never the run's. (The folders
# scripts/fuzz.sh makes for its runs, "quorvane-fuzz-run.…", are the script's own to remove:
# another run may be going on beside this one.)
#
#   cmake -DFOLDER=<folder> -DSTEP=start|end [-DNAMES=<pattern>,…] [-DWHO=<what ran>]
#         -P temporary_folder.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT WHO)
  set(WHO "the tests")
endif()
if(NOT NAMES)
  set(NAMES "quorvane*,Quorvane*,*_tests-*,*_fuzz-*")
endif()
string(REPLACE "," ";" NAMES "${NAMES}")
set(listing "${FOLDER}.started")

# The entries of the shared folders with a name the run's programs give.
function(shared_entries out)
  set(found "")
  foreach(dir /tmp /dev/shm)
    if(IS_DIRECTORY "${dir}")
      list(TRANSFORM NAMES PREPEND "${dir}/" OUTPUT_VARIABLE patterns)
      file(GLOB entries LIST_DIRECTORIES true ${patterns})
      list(APPEND found ${entries})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(FILTER found EXCLUDE REGEX "/quorvane-fuzz-run\\.[^/]*$")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "start")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  shared_entries(there)
  list(JOIN there "\n" lines)
  file(WRITE "${listing}" "${lines}\n")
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
  file(REMOVE "${listing}")
  message(FATAL_ERROR "${WHO} left in their temporary folder:\n  ${shown}")
endif()

# The shared folders. (Without the start's list, which entries are the run's cannot be told:
# none is named.)
set(shared "")
if(EXISTS "${listing}")
  file(STRINGS "${listing}" there)
  file(REMOVE "${listing}")
  shared_entries(new)
  if(new AND there)
    list(REMOVE_ITEM new ${there})
  endif()
  if(new)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE code)
    if(NOT code EQUAL 0 OR NOT uid MATCHES "^[0-9]+$")
      message(FATAL_ERROR "the user who runs this check is not known (id -u: ${uid})")
    endif()
    # (An entry removed meanwhile is not found, and not named.)
    execute_process(COMMAND find ${new} -maxdepth 0 -uid ${uid} -print
                    OUTPUT_VARIABLE shared ERROR_QUIET)
    string(STRIP "${shared}" shared)
    string(REPLACE "\n" ";" shared "${shared}")
  endif()
endif()
if(shared)
  list(SORT shared)
  list(JOIN shared "\n  " shown)
  message(FATAL_ERROR "${WHO} left in the system's shared folders:\n  ${shown}")
endif()
