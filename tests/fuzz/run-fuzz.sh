#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each from a seed corpus of the committed
# corpus and the real data files, with the format's dictionary where it has one.
# Usage: [JOBS=n] tests/fuzz/run-fuzz.sh [SECONDS_PER_TARGET] [RUNS_PER_TARGET] [TARGET...]
# JOBS: parallel workers per target (half the cores unless set).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-900}
runs=${2:-10000000}
shift 2 || true
targets=${*:-refer tones ansi font picture page compilers check}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build $build -j "$(nproc)" --target $(for t in $targets; do printf 'fuzz-%s ' "$t"; done) >/dev/null
jobs=${JOBS:-$(( $(nproc) > 2 ? $(nproc) / 2 : 1 ))}
for t in $targets; do
  work=$build/corpus/$t
  mkdir -p "$work" $build/crashes/$t
  cp tests/fuzz/corpus/$t/* "$work"/ 2>/dev/null || true
  case $t in
    page) for f in data/*; do case $(basename "$f") in refer|vlmr.fnt|kello|k*|VLMR.DOC|README) ;; *) cp "$f" "$work/" ;; esac; done 2>/dev/null || true ;;
    refer) cp data/refer "$work/" 2>/dev/null || true ;;
    font) cp data/vlmr.fnt "$work/" 2>/dev/null || true ;;
    tones) for f in 3imagine soodi stuiki sbach skansa; do cp "data/$f" "$work/" 2>/dev/null || true; done ;;
    ansi) for f in adna ajakau amitta apuu; do cp "data/$f" "$work/" 2>/dev/null || true; done ;;
    picture) cp data/kello data/kdna "$work/" 2>/dev/null || true ;;
    # The first byte chooses the compiler.
    compilers)
      for pair in 0:content/pages/*.vp 1:content/refer/*.vr 2:content/anim/*.anim 3:content/tunes/*.tune; do
        for f in ${pair#*:}; do [ -f "$f" ] && { printf '%s' "${pair%%:*}"; cat "$f"; } >"$work/${pair%%:*}-$(basename "$f")"; done
      done ;;
  esac
  dict=()
  [ -f tests/fuzz/dict/$t.dict ] && dict=(-dict="$PWD/tests/fuzz/dict/$t.dict")
  echo "== $t"
  # Each job runs its share of the executions; the log tells coverage and speed.
  (cd $build/crashes/$t && ASAN_OPTIONS=detect_leaks=0 ../../fuzz-$t -jobs=$jobs -workers=$jobs \
     -runs=$(( runs / jobs )) -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 "${dict[@]}" ../../corpus/$t \
     > ../../fuzz-$t.log 2>&1) || echo "$t: the fuzzer stopped with a finding, see $build/crashes/$t"
  grep -h -E '^#[0-9]+.*(DONE|pulse)' $build/crashes/$t/fuzz-*.log 2>/dev/null | tail -n "$jobs" || true
done
