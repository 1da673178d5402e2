#!/bin/bash
# End-to-end tests of the real window under Xvfb. Source it for the functions
# (a scenario of the reader's own: e2e_start_xvfb, e2e_start, e2e_wait_window,
# e2e_wait_line, e2e_shot, e2e_compare, e2e_script_png, e2e_close,
# e2e_wait_exit), or run it with a test name.
#
# Environment: VELMORA_BUILD (the build directory), E2E_PROBE, E2E_COMPARE,
# E2E_XCLOSE (the helper programs; CMake passes them). Exit 77 = skipped.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_ROOT=$(cd "$E2E_DIR/../.." && pwd)
. "$E2E_ROOT/tests/support/skip.sh"
: "${VELMORA_BUILD:=$E2E_ROOT/build}"
: "${E2E_PROBE:=$VELMORA_BUILD/window_probe}"
: "${E2E_COMPARE:=$VELMORA_BUILD/shot_compare}"
: "${E2E_XCLOSE:=$VELMORA_BUILD/xclose}"

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_LOG:-}" ] && [ -f "$E2E_LOG" ]; then
    echo "--- output of the program:" >&2
    cat "$E2E_LOG" >&2
  fi
  exit 1
}

e2e_cleanup() {
  [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null
  [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null
  [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}

# A private X server on a free display, 24-bit so screenshots are exact.
# -noreset: without it the server resets when its last client leaves.
e2e_start_xvfb() {
  local size=${1:-1280x1024}
  command -v Xvfb >/dev/null || skip_for xvfb Xvfb
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  Xvfb -displayfd 9 -screen 0 "${size}x24" -noreset -nolisten tcp 9>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$E2E_TMP/display" ] && break
    sleep 0.05
  done
  [ -s "$E2E_TMP/display" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

# e2e_start DIR PROGRAM ARGS...: runs PROGRAM in DIR, its output in $E2E_LOG.
e2e_start() {
  local dir=$1
  shift
  E2E_LOG=$E2E_TMP/out.log
  : >"$E2E_LOG"
  (cd "$dir" && exec "$@") >"$E2E_LOG" 2>&1 &
  E2E_PID=$!
}

# Waits until the program's window is mapped; sets E2E_WID.
e2e_wait_window() {
  local name=${1:-Velmora} i
  for i in $(seq 200); do
    E2E_WID=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1)
    [ -n "$E2E_WID" ] && return 0
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended before its window appeared"
    sleep 0.05
  done
  e2e_fail "no window named $name"
}

# e2e_wait_line PATTERN [SECONDS]: waits for a line of output matching PATTERN
# (an extended regular expression, matched against the whole line) after the
# lines already seen, and marks it seen.
E2E_SEEN=0
e2e_wait_line() {
  local pattern=$1 tries=$(( ${2:-5} * 20 )) i n
  for i in $(seq "$tries"); do
    n=$(tail -n +"$((E2E_SEEN + 1))" "$E2E_LOG" | grep -n -x -E -m1 -- "$pattern" | cut -d: -f1)
    if [ -n "$n" ]; then
      E2E_SEEN=$((E2E_SEEN + n))
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "no output line matching '$pattern'"
}

# e2e_shot FILE.ppm: the window's pixels.
e2e_shot() {
  import -window "$E2E_WID" -depth 8 "$1" || e2e_fail "no screenshot"
}

# e2e_compare SHOT.ppm REF.png [X Y W H]: the window shows REF, scaled as the
# window scales, with black bars; or only REF's rectangle of pixels X Y W H.
e2e_compare() {
  local shot=$1 ref=$2
  shift 2
  convert "$ref" -depth 8 "$E2E_TMP/ref.ppm" || e2e_fail "cannot read $ref"
  "$E2E_COMPARE" "$shot" "$E2E_TMP/ref.ppm" "$@" || e2e_fail "the window does not show $ref $*"
}

# e2e_wait_shows REF.png [X Y W H]: waits up to 4 s for the window to show REF
# (or its rectangle), as e2e_compare checks it; the last shot is in shot.ppm.
e2e_wait_shows() {
  local ref=$1 i
  shift
  convert "$ref" -depth 8 "$E2E_TMP/wait-ref.ppm" || e2e_fail "cannot read $ref"
  for i in $(seq 40); do
    e2e_shot "$E2E_TMP/shot.ppm"
    "$E2E_COMPARE" "$E2E_TMP/shot.ppm" "$E2E_TMP/wait-ref.ppm" "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  e2e_compare "$E2E_TMP/shot.ppm" "$ref" "$@"
}

# e2e_cells C1 R1 C2 R2: the pixel rectangle of text cells (C1, R1)-(C2, R2),
# for e2e_compare.
e2e_cells() { echo "$(( ($1 - 1) * 9 )) $(( ($2 - 1) * 16 )) $(( ($3 - $1 + 1) * 9 )) $(( ($4 - $2 + 1) * 16 ))"; }

# e2e_script_png DATA_DIR SCRIPT OUT.png: the picture that velmora-script's
# memory machine shows for the same state (the script ends with "png OUT").
e2e_script_png() {
  (cd "$1" && "$VELMORA_BUILD/velmora-script" "$2") >"$E2E_TMP/script.log" 2>&1 ||
    e2e_fail "velmora-script failed: $(cat "$E2E_TMP/script.log")"
  [ -f "$3" ] || e2e_fail "velmora-script wrote no $3"
}

# e2e_click_cell COLUMN ROW [BUTTON]: a click on a text cell's middle.
e2e_cell_point() {
  local geo w h bw bh bx by
  geo=$(xdotool getwindowgeometry "$E2E_WID" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  read -r w h <<<"$geo"
  # The 4:3 box as the window lays it out (the snap to whole factors included).
  read -r bx by bw bh < <(awk -v w="$w" -v h="$h" 'BEGIN {
    bw = w; bh = int(w * 3 / 4); if (bh > h) { bh = h; bw = int(h * 4 / 3) }
    f = bw / 720; k = int(f); if (k >= 1 && k / f >= 0.85) { bw = k * 720; bh = int(bw * 0.75 + 0.5) }
    printf "%d %d %d %d\n", int((w - bw) / 2), int((h - bh) / 2), bw, bh }')
  E2E_PX=$(( bx + ($1 * 2 - 1) * bw / 160 ))
  E2E_PY=$(( by + ($2 * 2 - 1) * bh / 50 ))
}
e2e_move_cell() {
  e2e_cell_point "$1" "$2"
  xdotool mousemove --window "$E2E_WID" "$E2E_PX" "$E2E_PY"
}
e2e_click_cell() {
  e2e_move_cell "$1" "$2"
  xdotool click "${3:-1}"
}

e2e_close() {
  "$E2E_XCLOSE" "$E2E_WID" || e2e_fail "cannot send the close request"
}

# e2e_wait_exit [SECONDS]: waits for the program's end; sets E2E_STATUS.
e2e_wait_exit() {
  local tries=$(( ${1:-10} * 20 )) i
  for i in $(seq "$tries"); do
    if ! kill -0 "$E2E_PID" 2>/dev/null; then
      wait "$E2E_PID"
      E2E_STATUS=$?
      E2E_PID=
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "the program did not end"
}

# e2e_probe_png PATTERN OUT.png: the renderer's picture of a probe screen.
e2e_probe_png() {
  e2e_start "$E2E_TMP" "$E2E_PROBE" "$1" "$2"
  e2e_wait_window
  xdotool key --window "$E2E_WID" p
  e2e_wait_line "png"
  e2e_close
  e2e_wait_exit
  E2E_SEEN=0
}

# ------------------------------------------------------------------ the tests

# The probe shows PATTERN; its renderer picture and the window's pixels agree.
probe_shows() {
  e2e_start_xvfb
  e2e_start "$E2E_TMP" "$E2E_PROBE" "$1" "$E2E_TMP/ref.png"
  e2e_wait_window
  [ -n "${2:-}" ] && e2e_move_cell $2 && e2e_wait_line "mouse ${2} 0"
  xdotool key --window "$E2E_WID" p
  e2e_wait_line "png"
  e2e_shot "$E2E_TMP/shot.ppm"
  e2e_compare "$E2E_TMP/shot.ppm" "$E2E_TMP/ref.png"
  e2e_close
  e2e_wait_line "closed"
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window ended with status $E2E_STATUS"
}

test_probe_prompt() {
  probe_shows prompt
  # The prompt was on the screen before anything else: row 3 holds the command.
  convert "$E2E_TMP/ref.png" -crop 162x16+0+32 "$E2E_TMP/row3.ppm"
  local lit
  lit=$(convert "$E2E_TMP/row3.ppm" -format '%[fx:mean]' info:)
  awk -v m="$lit" 'BEGIN { exit !(m > 0.05) }' || e2e_fail "the DOS prompt's command line is blank"
}

# Both fonts, the colours, the cursor and the pointer on cell (10, 5).
test_probe_cells() { probe_shows cells "10 5"; }

test_probe_picture() { probe_shows picture; }

# Mouse, buttons and keys as the machine gets them.
test_probe_input() {
  e2e_start_xvfb
  # A Finnish keyboard, as the reader's users have: ä and ö on keys of their own.
  setxkbmap -layout fi || e2e_fail "setxkbmap failed"
  e2e_start "$E2E_TMP" "$E2E_PROBE" cells "$E2E_TMP/ref.png"
  e2e_wait_window
  local cell
  for cell in "1 1" "80 25" "41 13" "5 24"; do
    e2e_move_cell $cell
    e2e_wait_line "mouse $cell 0"
  done
  xdotool click 1
  e2e_wait_line "mouse 5 24 1"
  e2e_wait_line "mouse 5 24 0"
  xdotool click 3
  e2e_wait_line "mouse 5 24 2"
  e2e_wait_line "mouse 5 24 0"
  # Outside the box, the pointer stays at the screen's edge.
  xdotool mousemove --window "$E2E_WID" 2 2
  e2e_wait_line "mouse 1 1 0"
  local key want
  while read -r key want; do
    xdotool key --window "$E2E_WID" "$key"
    e2e_wait_line "key $want"
  done <<'EOF'
Escape 011B
Return 1C0D
Up 4800
Next 5100
F1 3B00
F12 8600
a 1E61
shift+a 1E41
ctrl+c 2E03
alt+x 2D00
BackSpace 0E08
adiaeresis 2884
shift+odiaeresis 2799
at 0340
shift+Tab 0F00
alt+Left 9B00
alt+t 1400
F10 4400
EOF
  # The wheel: three arrow keys a notch, down towards the user.
  local word
  xdotool click --window "$E2E_WID" 5
  for word in 5000 5000 5000; do e2e_wait_line "key $word"; done
  xdotool click --window "$E2E_WID" 4
  for word in 4800 4800 4800; do e2e_wait_line "key $word"; done
  # Alt+Enter switches to full screen and back, and is no key.
  xdotool key --window "$E2E_WID" alt+Return
  sleep 0.5
  xdotool key --window "$E2E_WID" z
  e2e_wait_line "key 2C7A"
  grep -q "key 1C0D" <(tail -n +"$E2E_SEEN" "$E2E_LOG") && e2e_fail "Alt+Enter reached the reader"
  e2e_close
  e2e_wait_line "closed"
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "status $E2E_STATUS"
}

# A resized window keeps the 4:3 picture, letterboxed, and maps the mouse to it.
test_probe_resize() {
  e2e_start_xvfb
  e2e_start "$E2E_TMP" "$E2E_PROBE" cells "$E2E_TMP/ref.png"
  e2e_wait_window
  local size
  # At the screen's corner, so the screenshot holds the whole window.
  xdotool windowmove "$E2E_WID" 0 0
  for size in "1000 500" "700 900" "1280 1000"; do
    xdotool windowsize "$E2E_WID" $size
    sleep 0.3
    e2e_move_cell 20 20
    e2e_wait_line "mouse 20 20 0"
    xdotool key --window "$E2E_WID" p
    e2e_wait_line "png"
    e2e_shot "$E2E_TMP/shot.ppm"
    e2e_compare "$E2E_TMP/shot.ppm" "$E2E_TMP/ref.png"
    e2e_move_cell 41 13
    e2e_wait_line "mouse 41 13 0"
  done
  e2e_close
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "status $E2E_STATUS"
}

# The reader opens its window over the DOS prompt, shows the title box as the
# memory machine draws it, and ends with status 0 when its window is closed.
test_velmora_start() {
  e2e_start_xvfb
  e2e_probe_png prompt "$E2E_TMP/prompt.png"
  local data=$E2E_DIR/fixtures/minimal
  e2e_start "$data" "$VELMORA_BUILD/velmora"
  e2e_wait_window
  echo "png $E2E_TMP/title.png" >"$E2E_TMP/title.script"
  e2e_script_png "$data" "$E2E_TMP/title.script" "$E2E_TMP/title.png"
  # The title box with its shadow; the memory machine's DOS screen is blank.
  e2e_wait_shows "$E2E_TMP/title.png" $(e2e_cells 20 10 61 15)
  # Above the box, the DOS prompt it was started from (the cursor is hidden now).
  e2e_compare "$E2E_TMP/shot.ppm" "$E2E_TMP/prompt.png" $(e2e_cells 1 1 80 3)
  e2e_close
  e2e_wait_exit 10
  [ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window ended velmora with status $E2E_STATUS"
  [ -s "$E2E_LOG" ] && e2e_fail "velmora printed: $(cat "$E2E_LOG")"
  # With no display it reports the missing VGA instead, and fails.
  (cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY "$VELMORA_BUILD/velmora" </dev/null >"$E2E_TMP/novga.log" 2>&1)
  local status=$?
  [ "$status" = 1 ] || e2e_fail "without a display velmora ended with status $status"
  grep -q "VGA" "$E2E_TMP/novga.log" || e2e_fail "without a display velmora printed: $(cat "$E2E_TMP/novga.log")"
}

# e2e_geometry: the window's size as WxH.
e2e_geometry() { xdotool getwindowgeometry "$E2E_WID" | sed -n 's/.*Geometry: //p'; }

# e2e_wait_geometry WxH: waits up to 5 s for the window to take that size.
e2e_wait_geometry() {
  local i
  for i in $(seq 50); do
    [ "$(e2e_geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  e2e_fail "the window is $(e2e_geometry), not $1"
}

# Alt+Enter takes the window to full screen, with the screen scaled and
# letterboxed, and back again. Full screen needs a window manager.
test_fullscreen() {
  command -v openbox >/dev/null || skip_for openbox openbox
  e2e_start_xvfb 1280x1024
  openbox --sm-disable >/dev/null 2>&1 &
  E2E_WM_PID=$!
  sleep 0.5
  local data=$E2E_DIR/fixtures/minimal
  e2e_start "$data" "$VELMORA_BUILD/velmora"
  e2e_wait_window
  local windowed
  windowed=$(e2e_geometry)
  echo "png $E2E_TMP/title.png" >"$E2E_TMP/title.script"
  e2e_script_png "$data" "$E2E_TMP/title.script" "$E2E_TMP/title.png"
  xdotool windowactivate --sync "$E2E_WID" 2>/dev/null
  xdotool key --window "$E2E_WID" alt+Return
  e2e_wait_geometry 1280x1024
  e2e_wait_shows "$E2E_TMP/title.png" $(e2e_cells 20 10 61 15)
  xdotool key --window "$E2E_WID" alt+Return
  e2e_wait_geometry "$windowed"
  e2e_close
  e2e_wait_exit 10
  [ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window ended velmora with status $E2E_STATUS"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  [ $# = 1 ] || { echo "usage: e2e.sh TEST" >&2; exit 2; }
  command -v xdotool >/dev/null || skip_for xdotool xdotool
  command -v import >/dev/null || skip_for imagemagick "ImageMagick's import"
  "test_$1"
  echo "PASS: $1"
fi
