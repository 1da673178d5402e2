#!/usr/bin/env bash
# Runs CTest in a build directory: ctest-all.sh BUILD [CTEST ARGUMENTS...].
# Under CI=true a test that did not run (skipped, or not built) fails the
# run, by name: CI skips nothing.
set -uo pipefail
build=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" --output-on-failure "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "${CI:-}" = true ] && grep -q "The following tests did not run" "$log"; then
  echo "CI=true: these tests did not run (their output above names what is missing):" >&2
  sed -n '/The following tests did not run/,/^$/p' "$log" | tail -n +2 >&2
  exit 1
fi
exit "$status"
