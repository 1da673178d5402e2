#!/usr/bin/env bash
# golden.sh NAME: replays docs/screenshots/NAME.vs on the shipped data (every
# expect in it must hold) and compares each picture it takes with the committed
# one pixel for pixel. A picture that differs is written beside the expected one
# as NAME.actual.png; `make screenshots` makes the new ones the expected ones.
set -euo pipefail
name=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
script="$root/docs/screenshots/$name.vs"
: "${VELMORA_SCRIPT:?the velmora-script to run}"
command -v compare >/dev/null || { echo "ImageMagick's compare is missing (make deps)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cd "$root/data"
if ! "$VELMORA_SCRIPT" --png-dir "$out" "$script" >"$out/log" 2>&1; then
  cat "$out/log"
  echo "$name: the script failed" >&2
  exit 1
fi
pictures=$(awk '$1 == "png" { print $2 }' "$script")
[ -n "$pictures" ] || { echo "$name: the script takes no picture" >&2; exit 1; }
status=0
for picture in $pictures; do
  expected=$(realpath -m "$root/data/$picture")
  actual="$out/$(basename "$picture")"
  # compare prints the number of differing pixels; it fails on different sizes too.
  differing=$(compare -metric AE "$expected" "$actual" null: 2>&1) || true
  if [ "$differing" != "0" ]; then
    cp "$actual" "${expected%.png}.actual.png"
    echo "$name: $picture differs from the committed picture ($differing pixels);" \
         "the picture taken is ${expected%.png}.actual.png" >&2
    status=1
  fi
done
exit $status
