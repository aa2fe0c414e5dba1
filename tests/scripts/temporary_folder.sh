#!/usr/bin/env bash
# The temporary folder a run is given (TMPDIR): every test of a ctest run has one
# (tests/CMakeLists.txt), and so has each fuzz target that scripts/fuzz.sh runs, as its home
# folder too. "start" makes it anew, empty, before the run; "end", after it, fails naming
# each file or folder the run left in it (a test program's temporary folders are named after
# it: ui_tests-XXXXXX), then removes it, so that the run leaves nothing behind either way.
#
# The end also names what the run left in the system's shared folders, /tmp and /dev/shm
# (memory, kept until the machine restarts): an entry there that this run made, with a name its
# programs give: the patterns given, comma-separated, by default the program's ("quorvane…",
# "Quorvane…": its application name) and those of the test and fuzz programs ("…_tests-…",
# "…_fuzz-…"); a run names only its own programs (a fuzz target's run, "parser_fuzz-…", not
# the tests'). Beyond its name, an entry carries no mark of the run that made it, so the
# start lists the entries already there (in <folder>.started), and the end names an entry only
# when it is not on that list and belongs to the user who runs the check: what was there
# before, and another user's entries, are never the run's. (The folders scripts/fuzz.sh makes
# for its runs, "quorvane-fuzz-run.…", are the script's own to remove: another run may be going
# on beside this one.)
#
# A name may hold any character but "/" and NUL, a newline or a ";" included: the lists are
# kept and compared NUL-separated, so each name stays whole, and each is shown on a line of its
# own, quoted as the shell reads it where it needs that ($'…\n…', …\;…).
#
#   tests/scripts/temporary_folder.sh start|end <folder> [<pattern>,…] [<what ran>]
set -euo pipefail
export LC_ALL=C  # one order for sort and comm, whatever bytes the names hold

step=${1:-}
folder=${2:-}
names=${3:-"quorvane*,Quorvane*,*_tests-*,*_fuzz-*"}
who=${4:-"the tests"}
if [ -z "$folder" ] || { [ "$step" != start ] && [ "$step" != end ]; }; then
  echo "usage: $0 start|end <folder> [<pattern>,…] [<what ran>]" >&2
  exit 2
fi
listing=$folder.started

# The entries of the shared folders with a name the run's programs give, each ended by a NUL,
# in order; further find tests (-uid …) may be given. (An entry removed meanwhile is not
# found.)
shared_entries() {
  local dir pattern patterns tests=()
  IFS=, read -r -a patterns <<<"$names"
  for pattern in "${patterns[@]}"; do tests+=(-o -name "$pattern"); done
  for dir in /tmp /dev/shm; do
    [ -d "$dir" ] || continue
    find "$dir" -mindepth 1 -maxdepth 1 \( "${tests[@]:1}" \) ! -name 'quorvane-fuzz-run.*' \
      "$@" -print0 2>/dev/null || true
  done | sort -z
}

# Fails with the line $1, then each name that follows it.
left() {
  local first=$1
  shift
  {
    echo "$first"
    printf '  %q\n' "$@"
  } >&2
  exit 1
}

if [ "$step" = start ]; then
  rm -rf -- "$folder"
  mkdir -p -- "$folder"
  shared_entries >"$listing"
  exit 0
fi

# Every file and folder in it, hidden ones too.
mapfile -d '' in_folder < <(find "$folder" -mindepth 1 -printf '%P\0' 2>/dev/null | sort -z)
rm -rf -- "$folder"
if [ ${#in_folder[@]} -gt 0 ]; then
  rm -f -- "$listing"
  left "$who left in their temporary folder:" "${in_folder[@]}"
fi

# The shared folders. (Without the start's list, which entries are the run's cannot be told:
# none is named.)
[ -f "$listing" ] || exit 0
uid=$(id -u) || uid=""
if ! [[ $uid =~ ^[0-9]+$ ]]; then
  rm -f -- "$listing"
  echo "the user who runs this check is not known (id -u: $uid)" >&2
  exit 1
fi
mapfile -d '' new < <(comm -z -13 "$listing" <(shared_entries -uid "$uid"))
rm -f -- "$listing"
if [ ${#new[@]} -gt 0 ]; then
  left "$who left in the system's shared folders:" "${new[@]}"
fi
