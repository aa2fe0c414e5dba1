#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (only the core and the targets), then runs each
# over its seed corpus for a fixed number of inputs. New inputs go to a scratch folder; the
# seed corpus is left as it is. An input that breaks a target is kept in build-fuzz/.
#
# usage: scripts/fuzz.sh [inputs per target]   (default 3000, the CI's smoke run)
#        scripts/fuzz.sh 1000000 parser          (one target, longer)
# The inputs follow a fixed seed, so the smoke run is the same every time; SEED=0 picks a
# fresh one for each run. Ctrl+C stops it: it says so, keeps no input and ends with 130.
set -euo pipefail
. "$(dirname "$0")/project-folder.sh"

runs=${1:-3000}
only=${2:-}
jobs=${JOBS:-$(nproc)}

# The scratch folders (made below) go when this script ends, however it ends.
scratch=""
run=""
cleanup() { rm -rf ${scratch:+"$scratch"} ${run:+"$run"}; }
trap cleanup EXIT

# Ctrl+C (SIGINT to the whole foreground group: this script, the build or the target that
# runs) ends the step as an interruption, never as a target's failure: a target that catches
# it (libFuzzer says "run interrupted") ends on its own first, and this runs once it has.
# The scratch folders go; the script then ends by the same signal, so that whatever called it
# stops too (status 130). Where this script does not see the signal (started in the
# background by another script, it ignores SIGINT, and so do the build's programs), libFuzzer
# still catches it, and its status 72 says the target was interrupted: told the same way, and
# the script ends with 130.
interrupted() {
  echo "== interrupted: the fuzz step stopped, and no input was kept" >&2
  cleanup
  trap - INT EXIT
  kill -INT $$
  exit 130
}
trap interrupted INT
libfuzzer_interrupted=72

# Configured as the other build folder is (scripts/configure.sh: the environment's flags,
# warnings shown unless QUORVANE_WERROR=ON).
CC=clang CXX=clang++ ./scripts/configure.sh build-fuzz \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF -DQUORVANE_BENCHMARKS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_targets

# New inputs go to a scratch folder. Each target runs with a folder of its own as its
# temporary and home folder, in memory where the system offers it (a file a target writes and
# syncs costs nothing there); the run must leave that folder empty, and nothing of its own in
# /tmp or /dev/shm (tests/scripts/temporary_folder.sh).
ran=0
scratch=$(mktemp -d)
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  run=$(mktemp -d -p /dev/shm quorvane-fuzz-run.XXXXXX)
else
  run=$(mktemp -d -t quorvane-fuzz-run.XXXXXX)
fi
for target in build-fuzz/bin/*_fuzz; do
  name=$(basename "$target" _fuzz)
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  mkdir -p "$scratch/$name"
  echo "== $name: $runs inputs"
  log="build-fuzz/$name.log"
  own="$run/$name"
  # (What the target makes is named after the program or after the target itself.)
  names="quorvane*,Quorvane*,${name}_fuzz-*"
  tests/scripts/temporary_folder.sh start "$own" "$names"
  status=0
  TMPDIR="$own" HOME="$own" "$target" -runs="$runs" -seed="${SEED:-1}" \
    -artifact_prefix="build-fuzz/$name-" "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1 ||
    status=$?
  [ "$status" -ne "$libfuzzer_interrupted" ] || interrupted
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "== $name failed: the input is kept as build-fuzz/$name-*" >&2
    exit 1
  fi
  grep -E "DONE|^Done" "$log" || true
  if ! tests/scripts/temporary_folder.sh end "$own" "$names" "the $name fuzz target"; then
    echo "== $name left files behind" >&2
    exit 1
  fi
  ran=$((ran + 1))
done
echo "== $ran fuzz targets ran $runs inputs each, and none failed"
