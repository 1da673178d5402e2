#!/bin/bash
# The real window under Xvfb: through the title and the clock picture with
# xdotool, the first page compared with velmora-script's picture of the same
# state, then "Tiedosto" / "Lopeta" and status 0.
# Environment as for tests/window/e2e.sh, and READER_DATA: the fixture data
# directory.
set -u
source "$(dirname "$0")/../window/e2e.sh"
command -v xdotool >/dev/null || skip_for xdotool xdotool
command -v import >/dev/null || skip_for imagemagick "ImageMagick's import"

e2e_start_xvfb
cat >"$E2E_TMP/first_page.vs" <<SCRIPT
click 40 12
click 40 12
png $E2E_TMP/ref.png
SCRIPT
e2e_script_png "$READER_DATA" "$E2E_TMP/first_page.vs" "$E2E_TMP/ref.png"
convert "$E2E_TMP/ref.png" -depth 8 "$E2E_TMP/ref.ppm" || e2e_fail "cannot read the reference"

e2e_start "$READER_DATA" "$VELMORA_BUILD/velmora"
e2e_wait_window
xdotool windowmove "$E2E_WID" 0 0
e2e_click_cell 40 12  # the title
sleep 0.3
e2e_click_cell 40 12  # the clock picture
# The reader draws its first page when its set-up is through.
shown=
for i in $(seq 40); do
  sleep 0.1
  e2e_shot "$E2E_TMP/shot.ppm"
  if "$E2E_COMPARE" "$E2E_TMP/shot.ppm" "$E2E_TMP/ref.ppm" >"$E2E_TMP/compare.log" 2>&1; then
    shown=1
    break
  fi
done
[ -n "$shown" ] || e2e_fail "the window does not show the first page: $(cat "$E2E_TMP/compare.log")"

e2e_click_cell 8 1   # Tiedosto
sleep 0.3
e2e_click_cell 10 3  # Lopeta
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lopeta ended with status $E2E_STATUS"
echo "PASS: window_e2e"
