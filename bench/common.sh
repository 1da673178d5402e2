# Shared by bench/window and bench/terminal (sourced): clocks, process
# figures, the recorded values and their summary, the sound device.

now_us() { local t=$EPOCHREALTIME; echo $((10#${t/./})); }
ms_since() { echo "scale=1; ($2 - $1) / 1000" | bc; }

# Per thread of a process: its id, CPU time (ns) and context switches.
threads() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)" \
      "$(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null || echo 0)"
  done
}
hwm_mb() { awk '/VmHWM/ {printf "%.1f\n", $2 / 1024}' /proc/"$1"/status; }

# CPU share (% of a core) and wake-ups a second of process $2 over $3 seconds,
# recorded as $1.cpu and $1.wake: what its threads that are there at the end
# did meanwhile (a thread that ends takes its figures with it); and as
# $1.mainwake the wake-ups of its main thread alone (the reader's own, apart
# from the sound library's threads).
measure() {
  local key=$1 pid=$2 secs=$3 a b t0 t1 cpu wake
  a=$(threads "$pid") t0=$(now_us)
  sleep "$secs"
  b=$(threads "$pid") t1=$(now_us)
  read -r cpu wake < <(awk -v us=$((t1 - t0)) 'NR == FNR {c[$1] = $2; w[$1] = $3; next}
    {dc += $2 - c[$1]; dw += $3 - w[$1]}
    END {printf "%.3f %.1f\n", dc / (us * 10), dw * 1000000 / us}' <(echo "$a") <(echo "$b"))
  record "$key.cpu" "$cpu"
  record "$key.wake" "$wake"
  record "$key.mainwake" "$(awk -v us=$((t1 - t0)) -v pid="$pid" 'NR == FNR {w[$1] = $3; next}
    $1 == pid {printf "%.1f\n", ($3 - w[$1]) * 1000000 / us}' <(echo "$a") <(echo "$b"))"
}

declare -A R
record() { R[$1]="${R[$1]:-} $2"; }

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
range() { tr ' ' '\n' | grep . | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {if (NR) print lo "-" hi}'; }
med() { echo "${R[$1]:-}" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.3g\n", a / b}'; }

# One table row: the figure's median for every program, its range, and the
# ratio of the first program's median to each other's.
#   table_row LABEL KEY PROGRAM...
table_row() {
  local label=$1 key=$2
  shift 2
  local first=$1 p v
  printf '%-30s' "$label"
  for p in "$@"; do
    v=$(med "$p.$key")
    printf ' %21s' "${v:--} [$(echo "${R[$p.$key]:-}" | range)]"
  done
  for p in "${@:2}"; do printf '%8s' "$(ratio "$(med "$first.$key")" "$(med "$p.$key")")"; done
  printf '\n'
}
table_head() {
  local first=$1 p
  printf '%-30s' ""
  for p in "$@"; do printf ' %21s' "$p"; done
  for p in "${@:2}"; do printf '%8s' "/$p"; done
  printf '\n'
}
all_runs() {
  local k
  printf '\nAll runs:\n'
  for k in $(printf '%s\n' "${!R[@]}" | sort); do printf '  %-22s %s\n' "$k" "${R[$k]}"; done
}

goal() { if (($(echo "$2" | bc))); then printf '  holds  %s\n' "$1"; else printf '  FAILS  %s\n' "$1"; fi; }

# A private PulseAudio server with a null sink (it plays in real time, like a
# sound card): SOUND_ENV reaches it, through libpulse and through ALSA's pulse
# plugin alike; NO_SOUND_ENV finds no sound device at all.
start_sound() {
  local dir=$1
  mkdir -p "$dir/pulse" "$dir/home-sound" "$dir/home-nosound"
  printf 'autospawn = no\n' >"$dir/pulse/client.conf"
  printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' >"$dir/home-sound/.asoundrc"
  SOUND_ENV="PULSE_SERVER=unix:$dir/pulse/native PULSE_CLIENTCONFIG=$dir/pulse/client.conf HOME=$dir/home-sound"
  NO_SOUND_ENV="PULSE_SERVER=unix:$dir/pulse/none PULSE_CLIENTCONFIG=$dir/pulse/client.conf HOME=$dir/home-nosound"
  HOME="$dir/home-sound" PULSE_RUNTIME_PATH="$dir/pulse" PULSE_STATE_PATH="$dir/pulse" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-null-sink sink_name=bench" \
    -L "module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" >"$dir/pulse.log" 2>&1 &
  SOUND_PID=$!
  local _
  for _ in $(seq 100); do [ -S "$dir/pulse/native" ] && return 0; sleep 0.05; done
  echo "the PulseAudio server did not start:" >&2
  cat "$dir/pulse.log" >&2
  return 1
}

# The page and link figures of a data directory's first page "vlmr": its line
# count and the line and first column of its first melody and animation links.
page_facts() {
  LC_ALL=C awk 'BEGIN {RS = "\r\n"}
    head && /^\+\+\+/ {head = 0; next}
    NR == 1 {head = 1}
    head {k = substr($0, 9, 1); if (k == "m" && !m) m = (substr($0, 1, 4) + 0) " " (substr($0, 5, 2) + 0)
          if (k == "a" && !a) a = (substr($0, 1, 4) + 0) " " (substr($0, 5, 2) + 0); next}
    {n++}
    END {print n, m, a}' "$1/vlmr"
}
