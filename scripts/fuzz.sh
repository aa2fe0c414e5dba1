#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (only the core and the targets), then runs each
# over its seed corpus for a fixed number of inputs. New inputs go to a scratch folder; the
# seed corpus is left as it is. An input that breaks a target is kept in build-fuzz/.
#
# usage: scripts/fuzz.sh [inputs per target]   (default 3000, the CI's smoke run)
#        scripts/fuzz.sh 1000000 parser          (one target, longer)
# The inputs follow a fixed seed, so the smoke run is the same every time; SEED=0 picks a
# fresh one for each run.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3000}
only=${2:-}
jobs=${JOBS:-$(nproc)}

# Configured as the other build folder is (scripts/configure.sh: the environment's flags,
# warnings shown unless QUORVANE_WERROR=ON).
CC=clang CXX=clang++ ./scripts/configure.sh build-fuzz \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF -DQUORVANE_BENCHMARKS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_targets

# New inputs go to a scratch folder. Each target runs with a folder of its own as its
# temporary and home folder, in memory where the system offers it (a file a target writes and
# syncs costs nothing there); the run must leave that folder empty, and nothing of its own in
# /tmp or /dev/shm (tests/scripts/temporary_folder.cmake). Both folders go when this script
# ends, however it ends.
ran=0
scratch=$(mktemp -d)
run=""
trap 'rm -rf "$scratch" ${run:+"$run"}' EXIT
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
  cmake -DFOLDER="$own" -DSTEP=start -P tests/scripts/temporary_folder.cmake
  if ! TMPDIR="$own" HOME="$own" "$target" -runs="$runs" -seed="${SEED:-1}" \
      -artifact_prefix="build-fuzz/$name-" "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "== $name failed: the input is kept as build-fuzz/$name-*" >&2
    exit 1
  fi
  grep -E "DONE|^Done" "$log" || true
  if ! cmake -DFOLDER="$own" -DSTEP=end -DWHO="the $name fuzz target" \
      -P tests/scripts/temporary_folder.cmake; then
    echo "== $name left files behind" >&2
    exit 1
  fi
  ran=$((ran + 1))
done
echo "== $ran fuzz targets ran $runs inputs each, and none failed"
