#!/usr/bin/env bash
# Configures a build folder as ./scripts/setup.sh builds in it (build/, and build-fuzz/ for
# scripts/fuzz.sh), afresh at every call, so that what one command was given does not hold
# for the next:
# - the compiler flags are the environment's at this call: CXXFLAGS, and LDFLAGS for the
#   linker (CMake would otherwise keep those of the folder's first configure in its cache;
#   the project is C++ alone, so CFLAGS plays no part);
# - a warning is shown and the build goes on, whatever the compiler warns about (a compiler
#   newer than the project's may warn about more); QUORVANE_WERROR=ON in the environment turns
#   every warning into an error, as the CI asks (.ci/run);
# - the compiler is the one CXX names, also in a folder configured before with another one
#   (CMake keeps the first in its cache and would ignore CXX): the folder is then emptied, all
#   but the settings file in bin/ (quorvane.ini, its lock and its backups), and everything is
#   built again with the compiler named. Without CXX the folder keeps its compiler. The
#   project is C++ alone: CC names no compiler of it. CXX may name a launcher before the
#   compiler (CXX="ccache clang++"), and options after it.
# - each program of CXX is taken as the user named it, never as what a link of that name
#   points to (/usr/bin/clang++ is a link to clang, which links C programs; ccache's
#   /usr/lib/ccache/g++ is a link to ccache, which runs the g++ its name says): a path is made
#   absolute from the folder the user stands in (CXX=tools/cxx), and its folder is the one the
#   shell finds (CXX=tools/linked/../cxx, where tools/linked links to real/sub, is
#   tools/real/cxx); a plain name is the program PATH finds (CXX=clang++ is
#   /usr/bin/clang++). Only such a relative path needs that folder; one that has been removed
#   meanwhile is said to be gone, and nothing changes.
#
# scripts/setup.sh, which has left the user's folder by then, names it in
# QUORVANE_CALLED_FROM; otherwise it is the folder this script is called from.
#
# usage: scripts/configure.sh [folder [cmake options…]]   (default build, beside this folder)
set -euo pipefail
called_from=${QUORVANE_CALLED_FROM-$PWD}
unset QUORVANE_CALLED_FROM
. "$(dirname "$0")/project-folder.sh"
dir=${1:-build}
[ $# -eq 0 ] || shift
werror=${QUORVANE_WERROR:-OFF}
case "$werror" in
  ON|OFF) ;;
  *) echo "QUORVANE_WERROR must be ON or OFF, not \"$werror\"" >&2; exit 2 ;;
esac
if [ -n "${CC:-}" ] && [ -z "${CXX:-}" ]; then
  echo "CC=$CC is not used: the project is C++ alone; CXX names its compiler (CXX=clang++)" >&2
fi
# The program an absolute path names, as the shell runs it: its folder as the system finds it
# (each link and ".." step taken in turn, so a ".." after a link to a folder goes up from the
# folder the link points to), and its own name kept, never what a link of that name points to
# (a launcher's links, such as /usr/lib/ccache/clang++, name the compiler it runs).
program_at() {
  local folder
  folder=$(realpath -m -- "$(dirname -- "$1")")
  echo "${folder%/}/$(basename -- "$1")"
}
# A program word of CXX as the user named it (see above), as the build is handed it.
named_program() {
  case $1 in
    /*) program_at "$1" ;;
    */*)
      if [ -z "$called_from" ] || [ ! -d "$called_from" ]; then
        echo "CXX=\"$CXX\": $1 is a path from ${called_from:+$called_from, }the folder this" \
             "command was started in, which no longer exists" >&2
        exit 2
      fi
      program_at "$called_from/$1" ;;
    *) type -P -- "$1" || echo "$1" ;;
  esac
}
# A program of a compiler command as it is compared: the program its path names (a plain
# name: the one PATH finds), when it is one.
program_path() {
  local found
  case $1 in
    */*) found=$1 ;;
    *) found=$(command -v -- "$1") || return 1 ;;
  esac
  [ -f "$found" ] && [ -x "$found" ] || return 1
  program_at "$found"
}
# A compiler command as it is compared: each program (the words before the first option: a
# launcher or two, then the compiler) as program_path gives it, the options as they are. (The
# loop over CXX below makes the same of the command named.)
compared_command() {
  local word words found out=() programs=1
  read -r -a words <<<"$1"
  for word in "${words[@]}"; do
    [ "${word#-}" = "$word" ] || programs=0
    if [ "$programs" -eq 1 ]; then
      found=$(program_path "$word") || return 1
      out+=("$found")
    else
      out+=("$word")
    fi
  done
  echo "${out[*]}"
}

if [ -n "${CXX:-}" ]; then
  # The programs as the user named them (CMake runs from this project's folder, and would look
  # a plain name up itself); `wanted` is the command as it is compared.
  read -r -a words <<<"$CXX"
  command_words=()
  wanted_words=()
  programs=1
  for word in "${words[@]}"; do
    [ "${word#-}" = "$word" ] || programs=0
    compared=$word
    if [ "$programs" -eq 1 ]; then
      word=$(named_program "$word") || exit
      if ! compared=$(program_path "$word"); then
        echo "CXX=\"$CXX\": ${words[${#command_words[@]}]}: no such program" >&2
        exit 2
      fi
    fi
    command_words+=("$word")
    wanted_words+=("$compared")
  done
  export CXX="${command_words[*]}"
  wanted="${wanted_words[*]}"
  if [ -f "$dir/CMakeCache.txt" ]; then
    # CMake keeps the first program of the command as the compiler and the rest as its first
    # argument (a launcher's compiler, the options).
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
    cached_rest=$(sed -n 's/^CMAKE_CXX_COMPILER_ARG1:[A-Z]*=//p' "$dir/CMakeCache.txt")
    read -r -a cached_words <<<"$cached $cached_rest"
    cached_command="${cached_words[*]}"
    had=$(compared_command "$cached_command" || echo "$cached_command")
    if [ -n "$cached" ] && [ "$had" != "$wanted" ]; then
      echo "$dir was built with $cached_command: it is built again with $CXX (CXX)," \
           "keeping its settings file" >&2
      shopt -s dotglob nullglob
      for f in "$dir"/*; do
        [ "$f" = "$dir/bin" ] || rm -rf -- "$f"
      done
      for f in "$dir"/bin/*; do
        case ${f##*/} in
          quorvane.ini|quorvane.ini.*) ;;
          *) rm -rf -- "$f" ;;
        esac
      done
      shopt -u dotglob nullglob
    fi
  fi
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR="$werror" \
  -DCMAKE_CXX_FLAGS="${CXXFLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${LDFLAGS:-}" \
  -DCMAKE_SHARED_LINKER_FLAGS="${LDFLAGS:-}" -DCMAKE_MODULE_LINKER_FLAGS="${LDFLAGS:-}" \
  "$@" >/dev/null
