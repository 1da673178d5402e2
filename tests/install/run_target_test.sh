#!/bin/bash
# `make run` builds the reader and what it links, and no test or tool: the
# targets its recipe builds are dry-run in a freshly configured tree, and the
# only program among the targets that build goes through may be the reader.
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

# programs TARGET...: the programs (targets whose link step writes an
# executable, not an archive) that a build of the targets goes through. A dry
# run enters each target's build.make; it stops at the first link, as nothing
# was really built, hence -k.
programs() {
  # shellcheck disable=SC2068  # one word per target
  cmake --build "$tree" --target $@ -- -n -k 2>&1 |
    sed -n 's|.*-f \([^ ]*CMakeFiles/[^/ ]*\.dir\)/build\.make.*|\1|p' | sort -u |
    while read -r dir; do
      grep -q -- " -o " "$tree/$dir/link.txt" 2>/dev/null && basename "$dir" .dir
    done
}
# The check sees programs: a build of everything goes through the tests and tools.
all=$(programs all)
for p in terminal_tests velmora-check velmora-script; do
  grep -qx "$p" <<<"$all" || fail "a full build does not seem to build $p: the check sees nothing ($all)"
done
run=$(programs $targets)
grep -qx velmora <<<"$run" || fail "make run does not build the reader: $run"
others=$(grep -vx velmora <<<"$run")
[ -z "$others" ] || fail "make run builds other programs: $others"
echo "PASS: make run builds $targets and no test or tool"
