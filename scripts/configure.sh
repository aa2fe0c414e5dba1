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
#   project is C++ alone: CC names no compiler of it.
#
# usage: scripts/configure.sh [folder [cmake options…]]   (default build, beside this folder)
set -euo pipefail
cd "$(dirname "$0")/.."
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
if [ -n "${CXX:-}" ] && [ -f "$dir/CMakeCache.txt" ]; then
  read -r compiler _ <<<"$CXX"  # CXX may carry options after the compiler
  wanted=$(command -v -- "$compiler" || true)
  if [ -z "$wanted" ]; then
    echo "CXX names \"$compiler\", which is not a program on the PATH" >&2
    exit 2
  fi
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
  if [ -n "$cached" ] && [ "$(realpath -m -- "$cached")" != "$(realpath -m -- "$wanted")" ]; then
    echo "$dir was built with $cached: it is built again with $wanted (CXX)," \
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
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR="$werror" \
  -DCMAKE_CXX_FLAGS="${CXXFLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${LDFLAGS:-}" \
  -DCMAKE_SHARED_LINKER_FLAGS="${LDFLAGS:-}" -DCMAKE_MODULE_LINKER_FLAGS="${LDFLAGS:-}" \
  "$@" >/dev/null
