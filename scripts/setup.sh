#!/usr/bin/env bash
# Installs what Quorvane needs on Debian 12, builds it, then starts it ("run") or runs the
# test suite ("test"). On a machine that has every package it installs nothing and asks for
# no password; "run" builds the program alone, "test" everything.
#
# JOBS sets how many compilers (and test programs) run at once; the default is one for each
# core. On a small or shared machine: JOBS=3 ./scripts/setup.sh run
set -euo pipefail
# A compiler named by a relative path in CXX is found from where the user stands
# (scripts/configure.sh); nothing else needs that folder, which may even be gone.
called_from=$PWD
. "$(dirname "$0")/project-folder.sh"

what=${1:-}
case "$what" in
  run|test) ;;
  *) echo "usage: [JOBS=n] $0 run|test" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
case "$jobs" in
  ''|*[!0-9]*|0*) echo "JOBS must be a whole number from 1 up, not \"$jobs\"" >&2; exit 2 ;;
esac
export JOBS=$jobs  # the fuzz run takes the same

packages=(g++ cmake make pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
          libgl-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The test run also builds the fuzz targets (fuzz/README.md): clang with libFuzzer and the
# sanitizer runtimes; a few tests start an X server of their own (xvfb) or read the PDF the
# program prints (poppler-utils).
[ "$what" = test ] && packages+=(clang libclang-rt-dev poppler-utils xvfb)
# Each name is a real package, never a virtual one that another provides: dpkg-query knows
# only real ones, and a virtual name would count as missing at every start.
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# This command as the user started it: $0 as typed (a path from where the user stands, or a
# full one), quoted for the shell, with a path in the home folder written from "~" again (the
# shell expanded "~/quorvane/scripts/setup.sh" before this script started).
as_started() {
  local home=${HOME:-}
  home=${home%/}
  if [ -n "$home" ] && [[ $0 == "$home"/* ]]; then
    echo "~/$(printf '%q' "${0#"$home"/}") $what"
  else
    echo "$(printf '%q' "$0") $what"
  fi
}
# Where the packages cannot be installed from here, for the reason $1 says, the user is told
# which they are, the command that installs them as root, and then to run this command again
# as it was started; status 1.
cannot_install() {
  {
    echo "Quorvane needs these Debian packages, which are not installed: ${missing[*]}"
    echo "$1"
    echo "Run as root: apt-get update && apt-get install -y ${missing[*]}"
    echo "then run $(as_started) again"
  } >&2
  exit 1
}
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      cannot_install "This machine has no sudo, so they cannot be installed from here."
    SUDO=(sudo)
  fi
  # Each step as root. One that fails (sudo refuses the user, apt-get fails) has said why.
  as_root() {
    "${SUDO[@]}" "$@" ||
      cannot_install "They were not installed: \"${SUDO[*]}${SUDO[*]:+ }$*\" failed."
  }
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}"
fi

# Ctrl+C (SIGINT to the whole foreground group: this script and the step that runs) ends the
# build or the test step as an interruption: one line says which step stopped, what the step
# leaves is removed, and the script ends by the same signal, so that whatever called it stops
# too (status 130). A build that stops removes the file it was writing itself (make); the
# test step leaves its temporary folder and that folder's list of /tmp
# (tests/CMakeLists.txt). The fuzz step tells its own interruption.
step=""
leaves=()
interrupted() {
  [ -z "$step" ] || echo "== interrupted: $step" >&2
  rm -rf -- "${leaves[@]}"
  trap - INT
  kill -INT $$
  exit 130
}
trap interrupted INT

# Both build whatever the user's compiler warns about, with the flags of this call's
# environment (QUORVANE_WERROR=ON: a warning stops the build, as in the CI).
step="the build step stopped, and nothing half-built was kept"
QUORVANE_CALLED_FROM=$called_from ./scripts/configure.sh build

if [ "$what" = run ]; then
  # The program alone: the tests and benchmarks are built by "test".
  cmake --build build -j "$jobs" --target quorvane
  exec build/bin/quorvane
fi
cmake --build build -j "$jobs"
step="the test step stopped, and no temporary file of the tests was kept"
leaves=(build/test-tmp build/test-tmp.started)
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300 \
   --output-junit ctest-results.xml)
step=""
leaves=()

# Every fuzz target, a few thousand inputs each.
runs=3000
./scripts/fuzz.sh "$runs"

# One line that says it all: ctest and the fuzz runs stop this script at their first failure.
count() {  # an attribute of the results' testsuite element
  awk -v k="$1" 'match($0, "[ \t]" k "=\"[0-9]+\"") {
    print substr($0, RSTART + length(k) + 3, RLENGTH - length(k) - 4); exit }' \
    build/ctest-results.xml
}
tests=$(count tests)
skipped=$(( $(count skipped) + $(count disabled) ))
targets=$(find build-fuzz/bin -name '*_fuzz' -type f | wc -l)
line="Passed: $((tests - skipped)) tests"
[ "$skipped" -eq 0 ] || line+=" ($skipped skipped)"
echo "$line, and the $targets fuzz targets ran $runs inputs each without a failure."
