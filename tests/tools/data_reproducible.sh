#!/bin/sh
# data_reproducible.sh BUILD_DIR REPO: rebuilds the data directory into a
# temporary one and fails if it differs from the committed data/.
set -eu
build=$1
repo=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-repro.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
sh "$repo/tools/make-data.sh" "$build" "$tmp/data"
if diff -r -q -x README "$repo/data" "$tmp/data"; then
  echo "data/ matches content/"
else
  echo "data/ differs from what tools/make-data.sh makes of content/: run 'make data'" >&2
  exit 1
fi
