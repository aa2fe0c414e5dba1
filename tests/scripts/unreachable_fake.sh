#!/usr/bin/env bash
# One end-to-end test run where its fake processor cannot be reached: in a network of its own
# whose loopback is down, so that no fake can listen and nothing can connect. The test must
# fail with its cause and end as a failed test ends (status 1, with its summary), never by a
# signal or a sanitizer's report.
#
# The network of its own is a network namespace (unshare): as root, or else as a user mapped to
# root in a user namespace of its own. A machine that gives neither skips the test (status 77)
# and says why.
#
#   tests/scripts/unreachable_fake.sh <test program> <test name> <cause>
set -euo pipefail
program=$1
test_name=$2
cause=$3

isolated=()
for way in "unshare --net" "unshare --map-root-user --net"; do
  if $way true 2>/dev/null; then
    read -r -a isolated <<<"$way"
    break
  fi
done
if [ ${#isolated[@]} -eq 0 ]; then
  echo "skipped: this machine gives no network of its own (unshare --net is refused, also to" \
       "a user mapped to root), so the fake cannot be made unreachable here"
  exit 77
fi

status=0
said=$("${isolated[@]}" "$program" --gtest_filter="$test_name" 2>&1) || status=$?
fail() {
  echo "FAILED: $*"
  echo "--- what $test_name said, its loopback down (${isolated[*]}), status $status:"
  echo "$said"
  exit 1
}
[ "$status" -ne 0 ] || fail "it passed though its fake could not be reached"
[ "$status" -le 128 ] || fail "it ended by signal $((status - 128)), not as a failed test"
[ "$status" -eq 1 ] || fail "it ended with status $status, not as a failed test (1)"
if grep -q "Sanitizer\|runtime error:" <<<"$said"; then
  fail "a sanitizer reported a fault"
fi
grep -qxF "[  FAILED  ] 1 test, listed below:" <<<"$said" ||
  fail "it did not end as a failed test ends"
grep -qF -- "$cause" <<<"$said" || fail "it does not give its cause: \"$cause\""
echo "$test_name failed with its cause, its fake unreachable (${isolated[*]}):"
grep -F -- "$cause" <<<"$said"
