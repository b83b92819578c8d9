#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang with address and undefined-behaviour sanitizers) and runs each
# for SECONDS (default 60) on a corpus seeded from the shipped files, with the format's dictionary.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]    targets: scene preferences input_script animation sound script
# Prints libFuzzer's own closing line per target. A crash, leak or hang is kept as
# fuzz/regressions/TARGET/crash-* (and the like), which the test suite replays; the script then exits 1.
# LB_FUZZ_JOBS=N runs N targets at once (default 1); the corpora grow in build/fuzz/corpus/TARGET across runs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
all=(scene preferences input_script animation sound script)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz: unknown target '$t' (known: ${all[*]})" >&2; exit 2; }
done

# clang and its sanitizer and fuzzer runtimes are needed here only: the normal build does without them.
bash scripts/setup.sh clang libclang-rt-14-dev
bash scripts/build.sh fuzz --target "${targets[@]/#/fuzz_}"

# The shipped files each target reads, as its first corpus.
seed() {
  case "$1" in
    scene) find assets/scenes assets/prefabs assets/levels -name '*.json' ;;
    preferences) find fuzz/seeds/preferences -type f ;;
    input_script) find tests -name '*.input' ;;
    animation) find assets/animation -name '*.json' ;;
    sound) find assets/sounds -name '*.json' ;;
    script) find fuzz/seeds/script -type f ;;
  esac
}

run() {
  local t=$1 corpus=build/fuzz/corpus/$1 log=build/fuzz/logs/$1.log
  mkdir -p "$corpus" "fuzz/regressions/$t" build/fuzz/logs
  seed "$t" | while read -r f; do cp "$f" "$corpus/seed-$(echo "$f" | tr '/' '_')"; done
  # The kept regressions join the corpus: what once broke is where new faults are likeliest.
  find "fuzz/regressions/$t" -type f ! -name '.*' -exec cp {} "$corpus/" \;
  local status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/ledgeblade.dict -artifact_prefix="fuzz/regressions/$t/" -print_final_stats=1 \
    "$corpus" >"$log" 2>&1 || status=$?
  local done_line
  done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -1 || true)
  if [ $status -eq 0 ]; then
    echo "fuzz $t: ${done_line:-no summary (see $log)}"
  else
    echo "fuzz $t: FAILED (exit $status): $(grep -E '^SUMMARY|ERROR: libFuzzer' "$log" | head -1) — input kept in fuzz/regressions/$t/, log $log"
  fi
  return $status
}

jobs=${LB_FUZZ_JOBS:-1}
failed=0
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
