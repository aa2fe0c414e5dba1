#!/usr/bin/env bash
# Configures a build folder as "./scripts/setup.sh run" or "test" builds in it. "run" builds
# whatever the user's compiler warns about (a compiler newer than the project's may warn about
# more); "test", as the CI runs it, stops at the first warning. Each sets the choice anew, so
# a folder that one command configured builds as the other asks.
#
# usage: scripts/configure.sh run|test [folder]   (default build, beside this folder)
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-}
dir=${2:-build}
case "$what" in
  run) werror=OFF ;;
  test) werror=ON ;;
  *) echo "usage: $0 run|test [folder]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR=$werror >/dev/null
