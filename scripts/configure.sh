#!/usr/bin/env bash
# Configures a build folder as ./scripts/setup.sh builds in it (build/, and build-fuzz/ for
# scripts/fuzz.sh), afresh at every call, so that what one command was given does not hold
# for the next:
# - the compiler flags are the environment's at this call: CXXFLAGS, and LDFLAGS for the
#   linker (CMake would otherwise keep those of the folder's first configure in its cache;
#   the project is C++ alone, so CFLAGS plays no part);
# - a warning is shown and the build goes on, whatever the compiler warns about (a compiler
#   newer than the project's may warn about more); QUORVANE_WERROR=ON in the environment turns
#   every warning into an error, as the CI asks (.ci/run).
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
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR="$werror" \
  -DCMAKE_CXX_FLAGS="${CXXFLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${LDFLAGS:-}" \
  -DCMAKE_SHARED_LINKER_FLAGS="${LDFLAGS:-}" -DCMAKE_MODULE_LINKER_FLAGS="${LDFLAGS:-}" \
  "$@" >/dev/null
