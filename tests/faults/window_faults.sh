#!/bin/bash
# Faults of the environment around the real window, under Xvfb:
#   close_menu      the window closed (as a window manager's close button does)
#                   while the File menu is open: status 0
#   close_error_box the window closed while the error box is shown: the
#                   failure's number (2, a page not found)
#   signal_TERM     SIGTERM, and SIGINT, at the first page, with the File menu
#   signal_INT      open and in a minute-long animation pause: status 0 at once
#   display_gone    the X server killed while the reader runs: it ends, by
#                   itself and soon, not by a signal
#   display_absent  DISPLAY or WAYLAND_DISPLAY naming no server, and no
#                   terminal: the message that a VGA is needed, at once, and
#                   one English line on standard error with TERM and DISPLAY
#
# window_faults.sh TEST. Environment as for tests/window/e2e.sh, whose
# functions this uses. Exit 77 = skipped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../window/e2e.sh"
. "$here/data.sh"

command -v xdotool >/dev/null || skip_for xdotool xdotool
command -v import >/dev/null || skip_for imagemagick "ImageMagick's import"

# Starts the reader on fresh data and brings it to its first page.
start_reader() {
  make_fault_data "$E2E_TMP/data"
  e2e_start "$E2E_TMP/data" "$VELMORA_BUILD/velmora"
  e2e_wait_window
  sleep 0.3
  e2e_click_cell 40 12  # the title
  sleep 0.3
  e2e_click_cell 40 12  # the clock picture
  sleep 0.5
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the reader ended before its first page"
}

# ends_within MS WHAT: waits for the end; at most MS milliseconds may pass.
ends_within() {
  local t0=$1 limit=$2 what=$3 t1
  e2e_wait_exit 10
  t1=$(date +%s%N)
  [ $(((t1 - t0) / 1000000)) -le "$limit" ] || e2e_fail "$what: the end took $(((t1 - t0) / 1000000)) ms"
}

test_close_menu() {
  e2e_start_xvfb
  start_reader
  e2e_click_cell 5 1
  sleep 0.5
  # The menu is open: the window shows what the memory machine shows after
  # the same clicks.
  printf 'click 40 12\nclick 40 12\nclick 5 1\npng %s\n' "$E2E_TMP/menu.png" >"$E2E_TMP/menu.vs"
  e2e_script_png "$E2E_TMP/data" "$E2E_TMP/menu.vs" "$E2E_TMP/menu.png"
  # On a loaded machine the menu may take a few frames to appear.
  e2e_wait_shows "$E2E_TMP/menu.png"
  local t0
  t0=$(date +%s%N)
  e2e_close
  ends_within "$t0" 3000 "close with the menu open"
  [ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window with the menu open ended with status $E2E_STATUS"
}

test_close_error_box() {
  e2e_start_xvfb
  start_reader
  e2e_click_cell 3 5  # the missing page
  printf 'click 40 12\nclick 40 12\nclick 3 5\npng %s\n' "$E2E_TMP/box.png" >"$E2E_TMP/box.vs"
  e2e_script_png "$E2E_TMP/data" "$E2E_TMP/box.vs" "$E2E_TMP/box.png"
  e2e_wait_shows "$E2E_TMP/box.png" $(e2e_cells 9 13 72 16)
  e2e_close
  e2e_wait_exit 10
  [ "$E2E_STATUS" = 2 ] || e2e_fail "closing the window at the error box ended with status $E2E_STATUS"
}

test_signal() {
  local sig=$1 state t0
  e2e_start_xvfb
  for state in first_page file_menu pause; do
    start_reader
    case $state in
    file_menu) e2e_click_cell 5 1 ;;
    pause) e2e_click_cell 3 3 ;;  # the animation that pauses for a minute
    esac
    sleep 0.5
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$state: the reader ended early"
    t0=$(date +%s%N)
    kill -"$sig" "$E2E_PID"
    ends_within "$t0" 3000 "SIG$sig in $state"
    [ "$E2E_STATUS" = 0 ] || e2e_fail "SIG$sig in $state: status $E2E_STATUS"
    [ -s "$E2E_LOG" ] && e2e_fail "SIG$sig in $state: the reader printed: $(cat "$E2E_LOG")"
  done
}
test_signal_TERM() { test_signal TERM; }
test_signal_INT() { test_signal INT; }

test_display_gone() {
  local state t0
  for state in first_page pause; do
    e2e_start_xvfb
    start_reader
    [ "$state" = pause ] && e2e_click_cell 3 3 && sleep 0.5
    t0=$(date +%s%N)
    kill -KILL "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=
    ends_within "$t0" 5000 "display gone in $state"
    [ "$E2E_STATUS" -lt 128 ] || e2e_fail "display gone in $state: ended by signal $((E2E_STATUS - 128))"
    [ "$E2E_STATUS" != 0 ] || e2e_fail "display gone in $state: status 0, as if all were well"
    rm -rf "$E2E_TMP"
  done
}

test_display_absent() {
  local n=90 env out status
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  make_fault_data "$E2E_TMP/data"
  local err display
  for env in "DISPLAY=:$n" "WAYLAND_DISPLAY=velmora-no-such-server"; do
    out=$(cd "$E2E_TMP/data" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$env" TERM=xterm \
      timeout 10 "$VELMORA_BUILD/velmora" </dev/null 2>"$E2E_TMP/err")
    status=$?
    err=$(cat "$E2E_TMP/err")
    [ "$status" = 1 ] || e2e_fail "$env: status $status: $out $err"
    grep -q "VGA" <<<"$out" || e2e_fail "$env: no word of the VGA: $out"
    display="DISPLAY=(not set)"
    [ "${env%%=*}" = DISPLAY ] && display=$env
    # (Wayland's client library may add a line of its own.)
    err=$(grep "^velmora: " "$E2E_TMP/err")
    [ "$(wc -l <<<"$err")" = 1 ] && grep -q "no display server answered" <<<"$err" &&
      grep -q "desktop session" <<<"$err" && grep -qF "TERM=xterm" <<<"$err" && grep -qF "$display" <<<"$err" ||
      e2e_fail "$env: standard error does not say what is missing: $err"
  done
}

[ $# = 1 ] || { echo "usage: window_faults.sh TEST" >&2; exit 2; }
"test_$1"
echo "PASS: $1"
