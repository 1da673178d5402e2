#!/bin/bash
# The reader in a real xterm (under Xvfb) of 80x24 that honours the request to
# grow to 25 rows (allowWindowOps; xterm's default refuses window operations):
# the terminal has 25 rows while the reader runs, and SIGTERM still ends it
# with the terminal's settings as they were.
# xterm_test.sh; VELMORA names the reader. Exit 77 when xterm or Xvfb is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../window/e2e.sh"
command -v xterm >/dev/null 2>&1 || skip_for xterm xterm
[ -x "${VELMORA:-}" ] || { echo "VELMORA does not name the reader"; exit 2; }
e2e_start_xvfb
work=$E2E_TMP

# The reader in the foreground of the xterm's shell; a watcher reads the size
# it got and ends it by SIGTERM.
cat >"$work/run.sh" <<SCRIPT
stty size >"$work/size.before"
stty -g >"$work/stty.before"
cd "$here/fixtures/data"
(for i in \$(seq 1 60); do
   [ "\$(stty size </dev/tty)" = "25 80" ] && break
   sleep 0.05
 done
 sleep 0.3
 stty size </dev/tty >"$work/size.during"
 kill -TERM "\$(cat "$work/pid")") &
env -u DISPLAY sh -c 'echo \$\$ >"$work/pid"; exec "$VELMORA"'
echo \$? >"$work/status"
stty -g >"$work/stty.after"
SCRIPT
timeout 30 xterm -xrm 'XTerm*allowWindowOps: true' -geometry 80x24 -e sh "$work/run.sh" 2>"$work/xterm.log" ||
  e2e_fail "xterm: $(cat "$work/xterm.log")"
[ "$(cat "$work/size.before")" = "24 80" ] || e2e_fail "xterm did not start at 80x24: $(cat "$work/size.before")"
[ "$(cat "$work/size.during" 2>/dev/null)" = "25 80" ] ||
  e2e_fail "the terminal did not grow to 25 rows: $(cat "$work/size.during" 2>/dev/null)"
[ "$(cat "$work/status")" = 143 ] || e2e_fail "exit status $(cat "$work/status"), wanted 143 (SIGTERM)"
cmp -s "$work/stty.before" "$work/stty.after" || e2e_fail "the tty's settings changed"
echo "PASS: xterm grows to 25 rows"
