# Sourced by the tmux tests: the reader in a detached pane, between two
# recordings of the tty's settings, and the pane read back. The caller sets
# work (a scratch directory), sock (the tmux server's name) and VELMORA.

tm() { tmux -L "$sock" "$@"; }

# pane_start DIR W H [ENV...]: the reader in DIR in a pane of W x H; the pane
# stays for reading after the reader has ended.
pane_start() {
  local dir=$1 w=$2 h=$3
  shift 3
  local gate=""
  # pane_gate=1: the reader starts once "$work/go" exists (to watch it from its first byte).
  [ -n "${pane_gate:-}" ] && gate="while [ ! -e '$work/go' ]; do sleep 0.05; done"
  cat >"$work/run.sh" <<SCRIPT
$gate
cd "$dir"
ulimit -c 0
stty -g >"$work/stty.before"
echo "BEFORE-START"
env $* "$VELMORA"
echo "EXIT:\$?"
stty -g >"$work/stty.after"
exec sleep 600
SCRIPT
  rm -f "$work/stty.after"
  tm -f /dev/null new-session -d -x "$w" -y "$h" -s t "sh $work/run.sh"
  tm set -g status off
  tm set -g remain-on-exit on
}

screen() { tm capture-pane -p -t t; }

# wait_for TEXT [SECONDS]
wait_for() {
  local i
  for i in $(seq 1 $((${2:-5} * 20))); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

send() { tm send-keys -t t -l "$1"; }
