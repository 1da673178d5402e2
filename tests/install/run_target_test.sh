#!/bin/bash
# `make run` builds the reader and what it links, and no test or tool: the
# targets its recipe builds are dry-run in a freshly configured tree, and
# nothing that a test runs and no tool may be among what they would link.
# Usage: run_target_test.sh SOURCE_DIR
set -u
src=$(cd "$1" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

targets=$(make -s -n -C "$src" run BUILD="$tree" | sed -n 's/.*cmake --build .* --target \(.*\)$/\1/p')
[ -n "$targets" ] || fail "make run builds no named target: $(make -s -n -C "$src" run BUILD="$tree")"
cmake -S "$src" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$tree/configure.log" 2>&1 ||
  fail "configure: $(tail "$tree/configure.log")"
# The targets a build of those would go through: a dry run enters each one's
# build.make (it stops at the first link, as nothing was really built, so -k).
# shellcheck disable=SC2086  # one word per target
cmake --build "$tree" --target $targets -- -n -k >"$tree/dry.log" 2>&1
sed -n 's|.*CMakeFiles/\([^/ ]*\)\.dir/build\.make.*|\1|p' "$tree/dry.log" | sort -u >"$tree/outputs"
grep -qx velmora "$tree/outputs" || fail "make run does not build the reader: $(cat "$tree/outputs")"

# Every program a test starts, and every tool.
(cd "$tree" && ctest -N --show-only=json-v1) >"$tree/tests.json" || fail "ctest -N failed"
python3 - "$tree/tests.json" >"$tree/programs" <<'PY'
import json, os, sys
for t in json.load(open(sys.argv[1]))["tests"]:
    for word in t.get("command", []):
        name = os.path.basename(word)
        if name.endswith("_test") or name.endswith("_tests") or name.startswith("velmora-"):
            print(name)
PY
[ -s "$tree/programs" ] || fail "no test program found to compare with"
for tool in velmora-script velmora-check velmora-pagec velmora-icon; do echo "$tool"; done >>"$tree/programs"
built=$(sort -u "$tree/programs" | grep -Fxf - "$tree/outputs")
[ -z "$built" ] || fail "make run builds test programs or tools: $built"
echo "PASS: make run builds $targets, no test and no tool"
