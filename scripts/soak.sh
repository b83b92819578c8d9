#!/usr/bin/env bash
# Plays every level and every yard for FRAMES frames (default 20000) under the address and undefined-behaviour
# sanitizers (the asan preset). A level follows its recorded route (tests/flow/routes/levelNN.input) to the route's
# last key, short of the goal; there the soak restarts the level from the pause panel and plays it with seeded
# random keys, restarting it every 3000 frames. So a level is played, never finished: on the completion panel and
# in the menus those keys would press buttons (the main menu's Exit ends the game). A yard gets seeded random keys
# from its first frame to its last.
#   bash scripts/soak.sh [FRAMES]
# Fails on any sanitizer report, a non-finite value (the engine's finite guard reports it), a non-zero exit, a run
# that stops before FRAMES frames, a level that was finished or not restarted, or resident memory growing more than
# 10 % from the first quarter of the run's frames to the last. Memory is the game's own `--stats` figure, read
# after every frame: the most in the first and in the last quarter of the frames after the first 60 (loading and
# warm-up). LB_SOAK_JOBS=N runs N at once (default 4); LB_SOAK_PRESET=fuzz reuses the fuzz build's game (clang,
# the same sanitizers). Logs, inputs and statistics are kept under build/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-20000}
jobs=${LB_SOAK_JOBS:-4}

preset=${LB_SOAK_PRESET:-asan}
bash scripts/build.sh "$preset" --target ledgeblade
game=build/$preset/ledgeblade
out=build/soak
rm -rf "$out"
mkdir -p "$out"

keys=(Left Right Right Right Space Space 1 Up Down E)
# Random play restarts the level this often: the keys lean to the right, and given a few minutes the hero walks an
# easy level to its goal (level 2 in about 150 s, level 1 in 190 s, when they were not restarted).
stretch=3000

# Keys pressed and let go at random from frame FROM to TO (RANDOM seeded by the caller). Only the play's keys:
# none of them opens a menu while the level plays.
random_keys() {
  local from=$1 to=$2 frame key hold
  for ((frame = from; frame < to; frame += 1 + RANDOM % 14)); do
    key=${keys[RANDOM % ${#keys[@]}]}
    hold=$((1 + RANDOM % 30))
    echo "$frame key down $key"
    echo "$((frame + hold)) key up $key"
  done
}

# At frame AT: every key let go and the level restarted from the pause panel.
restart_at() {
  local at=$1 key
  for key in $(printf '%s\n' "${keys[@]}" | sort -u); do echo "$at key up $key"; done
  echo "$at ui press PauseButton"
  echo "$((at + 2)) ui press RestartButton"
}

# The input of a level: its route to the last key (ROUTE may be missing), then stretches of random keys, each
# ended by a restart; a second to start again after each.
level_input() {
  local route=$1 from=0 to
  if [ -f "$route" ]; then
    cat "$route"
    from=$(awk '$1 ~ /^[0-9]+$/ { if ($1 > m) m = $1 } END { print m + 1 }' "$route")
    restart_at "$from"
    from=$((from + 60))
  fi
  while [ "$from" -lt "$frames" ]; do
    to=$((from + stretch < frames ? from + stretch : frames))
    random_keys "$from" "$to"
    [ "$to" -lt "$frames" ] && restart_at "$to"
    from=$((to + 60))
  done
}

# A number from the --stats file ("  \"KEY\": 123.0,"); empty when it is null or missing.
stat_of() {
  awk -v key="\"$1\":" '$1 == key && $2 != "null" && $2 != "null," { sub(/,$/, "", $2); printf "%d", $2 }' "$2"
}

# One run: NAME SCENE LEVEL (0 for a yard). Writes NAME.log, NAME.input, NAME.stats and NAME.result (ok, or what
# failed).
soak() {
  local name=$1 scene=$2 level=$3 data="$out/$1.data" input="$out/$1.input"
  mkdir -p "$data"
  RANDOM=$((level * 7919 + ${#scene}))
  if [ "$level" -gt 0 ]; then
    echo "{ \"FIRSTTIME\": 1, \"PLAYERNAME\": \"Soak\", \"level\": $((level - 1)) }" >"$data/preferences.json"
    level_input "$(printf 'tests/flow/routes/level%02d.input' "$level")" >"$input"
  else
    random_keys 0 "$frames" >"$input"
  fi
  local status=0
  # A small quarantine keeps the sanitizer's own memory flat, so growth is the game's.
  LEDGEBLADE_DATA_DIR="$data" ASAN_OPTIONS=quarantine_size_mb=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$game" --headless --scene "$scene" --frames "$frames" --input "$input" --stats "$out/$name.stats" \
    >"$out/$name.log" 2>&1 || status=$?

  local problem="" summary played first last percent=""
  add() { problem="${problem:+$problem; }$1"; }
  if [ $status -ne 0 ]; then add "exit status $status"; fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$out/$name.log"; then
    add "sanitizer report"
  fi
  if grep -q 'is not a finite number' "$out/$name.log"; then add "non-finite value"; fi
  summary=$(grep -E '^headless:' "$out/$name.log" | tail -1 || true)
  played=$(awk '{ print $2 }' <<<"$summary")
  if [ "${played:-0}" != "$frames" ]; then add "stopped after ${played:-no} frames of $frames"; fi
  if [ "$level" -gt 0 ]; then
    if grep -q 'finds no active, interactable UI element' "$out/$name.log"; then add "the level was not restarted"; fi
    if ! grep -qE "\"level\": *$((level - 1))([^0-9]|$)" "$data/preferences.json"; then add "the level was finished"; fi
  fi
  first=$(stat_of firstQuarterMax "$out/$name.stats" 2>/dev/null || true)
  last=$(stat_of lastQuarterMax "$out/$name.stats" 2>/dev/null || true)
  if [ -z "$first" ] || [ -z "$last" ]; then
    add "no memory figures in $out/$name.stats"
  else
    percent=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
    if awk -v p="$percent" 'BEGIN { exit !(p > 10) }'; then add "memory grew $percent % (${first} kB to ${last} kB)"; fi
  fi
  echo "${problem:-ok}" >"$out/$name.result"
  printf '%-12s %-4s memory %s kB -> %s kB (%s %%)  %s\n' "$name" "$([ -z "$problem" ] && echo ok || echo FAIL)" \
    "${first:-?}" "${last:-?}" "${percent:-?}" "${problem:-$summary}"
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
