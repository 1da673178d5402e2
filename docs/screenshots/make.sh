#!/usr/bin/env bash
# Remakes the README screenshots from the scripted states in this folder, with
# velmora-script on the shipped data. Usage: docs/screenshots/make.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cd "$root/data"
# Pictures that a failed golden-frame test left beside the expected ones.
rm -f "$root"/docs/*.actual.png
for script in "$root"/docs/screenshots/*.vs; do
  # The scripts write ../docs/NAME.png relative to data/.
  "$build/velmora-script" "$script" >/dev/null
  echo "$(basename "$script" .vs)"
done
