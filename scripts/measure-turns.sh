#!/usr/bin/env bash
# Measures the real program's event loop as its figures are taken: build/bin/quorvane on an X
# display (Xvfb) with three windows open, driven by build/bin/quorvane_program_turns (see the
# tool's opening comment): the echoes' median turn, the 64-block flood, the 100 MB changing
# flood and a 16-device Synchronize (longest turn, turns over a frame). Each run's figures
# with the load average, then the median of the runs.
#
#   scripts/measure-turns.sh [RUNS]        (5 runs)
#
# Figures count on a quiet machine only: before each run the tool waits, checking every
# minute, until the load average of the last minute is at most MAX_LOAD, and a run whose load
# rose above it is measured again. The tool and the program run on the two least busy cores
# of a five-second look (or the cores CORES names, as taskset takes them; CORES=none: not
# pinned).
#
# Environment: MAX_LOAD (2), CORES (auto), MB (100), BUILD (build).
# Needs xvfb-run and xdotool (sudo apt-get install xvfb xdotool), and the tool built:
#   cmake --build build -j4 --target quorvane_program_turns
set -euo pipefail
. "$(dirname "$0")/project-folder.sh"

runs=${1:-5}
max_load=${MAX_LOAD:-2}
cores=${CORES:-auto}
mb=${MB:-100}
build=${BUILD:-build}
tool=$build/bin/quorvane_program_turns

case "$runs" in
  ''|*[!0-9]*|0*) echo "RUNS must be a whole number from 1 up, not \"$runs\"" >&2; exit 2 ;;
esac
if [ ! -x "$tool" ]; then
  echo "no $tool: build it with cmake --build $build -j4 --target quorvane_program_turns" >&2
  exit 1
fi
for needed in xvfb-run:xvfb xdotool:xdotool; do
  if ! command -v "${needed%%:*}" >/dev/null; then
    echo "needs ${needed%%:*}, which is not installed: install it with sudo apt-get install ${needed#*:}" >&2
    exit 1
  fi
done

# The two cores that were least busy over five seconds.
least_busy_cores() {
  local before after
  before=$(grep '^cpu[0-9]' /proc/stat)
  sleep 5
  after=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$before") <(echo "$after") | awk '{
      n = (NF - 2) / 2                      # fields of one line, after the name
      busy = 0
      for (i = 2; i <= 1 + n; ++i) {
        d = $(i + n + 1) - $i
        if (i != 5 && i != 6) busy += d     # idle and iowait are not busy
      }
      sub("cpu", "", $1)
      print busy, $1
    }' | sort -n | head -2 | awk '{ print $2 }' | sort -n | paste -sd, -
}

case "$cores" in
  auto) cores=$(least_busy_cores) ;;
esac
pin=()
[ "$cores" = none ] || pin=(--cores "$cores")

echo "measuring $runs runs, load at most $max_load, cores ${cores}, ${mb} MB flood; load now $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1920x1080x24' \
  "$tool" --runs "$runs" --mb "$mb" --max-load "$max_load" "${pin[@]}"
