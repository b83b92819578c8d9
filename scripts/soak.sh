#!/usr/bin/env bash
# Plays every level and every yard for FRAMES frames (default 20000) under the address and undefined-behaviour
# sanitizers (the asan preset): a level follows its recorded route (tests/flow/routes/levelNN.input) where it has
# one, then seeded random input; a yard gets seeded random input from its first frame.
#   bash scripts/soak.sh [FRAMES]
# Fails on any sanitizer report, a non-finite value (the engine's finite guard reports it), a non-zero exit, or
# resident memory growing more than 10 % from the first quarter of a run to its last. LB_SOAK_JOBS=N runs N at
# once (default 4); LB_SOAK_PRESET=fuzz reuses the fuzz build's game (clang, the same sanitizers). Logs and inputs
# are kept under build/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-20000}
jobs=${LB_SOAK_JOBS:-4}

preset=${LB_SOAK_PRESET:-asan}
bash scripts/setup.sh
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target ledgeblade
game=build/$preset/ledgeblade
out=build/soak
rm -rf "$out"
mkdir -p "$out"

# Keys pressed and let go at random, from frame FROM to FRAMES; the same seed makes the same input.
random_input() {
  local seed=$1 from=$2 frame key hold
  local keys=(Left Right Right Right Space Space 1 Up Down E)
  RANDOM=$seed
  for ((frame = from; frame < frames; frame += 1 + RANDOM % 14)); do
    key=${keys[RANDOM % ${#keys[@]}]}
    hold=$((1 + RANDOM % 30))
    echo "$frame key down $key"
    echo "$((frame + hold)) key up $key"
  done
}

# One run: NAME SCENE LEVEL (0 for a yard). Writes NAME.log, NAME.rss (one resident size in kB a line, sampled
# while it runs) and NAME.result (ok, or what failed).
soak() {
  local name=$1 scene=$2 level=$3 data="$out/$1.data" input="$out/$1.input" from=0 route
  mkdir -p "$data"
  : >"$input"
  if [ "$level" -gt 0 ]; then
    echo "{ \"FIRSTTIME\": 1, \"PLAYERNAME\": \"Soak\", \"level\": $((level - 1)) }" >"$data/preferences.json"
    route=$(printf 'tests/flow/routes/level%02d.input' "$level")
    if [ -f "$route" ]; then
      cp "$route" "$input"
      from=$(awk '$1 ~ /^[0-9]+$/ { if ($1 + 1 > m) m = $1 + 1 } END { print m + 0 }' "$route")
    fi
  fi
  random_input $((level * 7919 + ${#scene})) "$from" >>"$input"
  # A small quarantine keeps the sanitizer's own memory flat, so growth is the game's.
  LEDGEBLADE_DATA_DIR="$data" ASAN_OPTIONS=quarantine_size_mb=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$game" --headless --scene "$scene" --frames "$frames" --input "$input" >"$out/$name.log" 2>&1 &
  local pid=$! status=0
  : >"$out/$name.rss"
  while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$out/$name.rss" || true
    sleep 0.2
  done
  wait "$pid" || status=$?
  local problem=""
  if [ $status -ne 0 ]; then problem="exit status $status"; fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$out/$name.log"; then
    problem="${problem:+$problem; }sanitizer report"
  fi
  if grep -q 'is not a finite number' "$out/$name.log"; then problem="${problem:+$problem; }non-finite value"; fi
  local growth
  growth=$(awk '{ v[NR] = $1 } END {
      q = int(NR / 4); if (q < 1) { print "0 0 0"; exit }
      for (i = 1; i <= q; i++) if (v[i] > a) a = v[i];
      for (i = NR - q + 1; i <= NR; i++) if (v[i] > b) b = v[i];
      printf "%d %d %.1f", a, b, (b - a) * 100 / a }' "$out/$name.rss")
  read -r first last percent <<<"$growth"
  if awk -v p="$percent" 'BEGIN { exit !(p > 10) }'; then
    problem="${problem:+$problem; }memory grew $percent % (${first} kB to ${last} kB)"
  fi
  local summary
  summary=$(grep -E '^headless:' "$out/$name.log" | tail -1 || true)
  echo "${problem:-ok}" >"$out/$name.result"
  printf '%-12s %-4s memory %s kB -> %s kB (%s %%)  %s\n' "$name" "$( [ -z "$problem" ] && echo ok || echo FAIL)" \
    "$first" "$last" "$percent" "${problem:-$summary}"
}

runs=()
for n in $(seq 1 11); do runs+=("level$n Scene_1 $n"); done
for yard in test_yard arena climb_yard script_yard; do runs+=("$yard $yard 0"); done

echo "soak: $frames frames each, ${#runs[@]} runs, $jobs at a time ($game)"
pids=()
for r in "${runs[@]}"; do
  # shellcheck disable=SC2086
  soak $r &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
wait
failed=$(grep -Lx ok "$out"/*.result | wc -l)
if [ "$failed" -gt 0 ]; then
  echo "soak: $failed of ${#runs[@]} runs failed (logs in $out/)"
  exit 1
fi
echo "soak: all ${#runs[@]} runs passed"
