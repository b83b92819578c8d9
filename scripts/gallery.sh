#!/usr/bin/env bash
# Screenshots for reviewing the look, all in build/gallery/: each level's start and three points along it
# (along its recorded route in tests/flow/routes/ when there is one, else holding Right and jumping at a steady
# beat), every menu panel and every practice yard, with an index.html that shows them together.
# Usage: bash scripts/gallery.sh [LEVEL...]   (levels 1..11; default all, plus the menus and yards)
# Without a display it runs itself under a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/ledgeblade
out=build/gallery

# --shot NAME SCENE FRAMES PREFS INPUT (one job of the list below): runs SCENE for FRAMES frames with the
# preferences PREFS (JSON) and the scripted INPUT (or none when empty), and keeps the last frame as NAME.png.
if [ "${1:-}" = --shot ]; then
  name=$2 scene=$3 frames=$4 prefs=$5 input=$6
  data="$GALLERY_WORK/$name"
  mkdir -p "$data"
  echo "$prefs" >"$data/preferences.json"
  # A run without a script takes focus from the display, where the other shots' windows open and close: a shot
  # losing it would show the pause panel. A one-line script gives it focus from the script alone.
  if [ -z "$input" ]; then
    input="$data/focus.input"
    echo "0 window focus" >"$input"
  fi
  if ! LEDGEBLADE_DATA_DIR="$data" "$game" --scene "$scene" --frames "$frames" --size 1280x720 \
      --screenshot "$out/$name.png" --input "$input" >"$data/log" 2>&1; then
    echo "gallery: $name failed:" >&2
    cat "$data/log" >&2
    exit 1
  fi
  echo "gallery: $out/$name.png"
  exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${GALLERY_UNDER_XVFB:-}" ]; then
  bash scripts/build.sh release >/dev/null
  GALLERY_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi
[ -n "${GALLERY_UNDER_XVFB:-}" ] || bash scripts/build.sh release >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ $# -gt 0 ] || rm -f "$out"/*.png  # a whole gallery starts afresh
mkdir -p "$out"
# The job list: NAME SCENE FRAMES PREFS INPUT per shot, each field ended by a NUL.
jobs="$work/jobs"
: >"$jobs"
add() { printf '%s\0' "$1" "$2" "$3" "$4" "${5:-}" >>"$jobs"; }
played='{"FIRSTTIME": 1, "PLAYERNAME": "Gallery"}'
level_prefs() { echo "{\"FIRSTTIME\": 1, \"PLAYERNAME\": \"Gallery\", \"level\": $(($1 - 1))}"; }

levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(1 2 3 4 5 6 7 8 9 10 11)
for n in "${levels[@]}"; do
  nn=$(printf '%02d' "$n")
  prefs=$(level_prefs "$n")
  route="tests/flow/routes/level$nn.input"
  if [ -f "$route" ]; then
    input=$route
    # The route maker names the route's length in its first line; else the last event ends it.
    last=$(head -1 "$route" | grep -Eo '[0-9]+ frames' | grep -Eo '[0-9]+' || true)
    [ -n "$last" ] || last=$(grep -Eo '^[0-9]+' "$route" | sort -n | tail -1)
  else
    # No recorded route yet: hold Right and jump every 50 frames (a double jump 12 frames later).
    input="$work/runner$nn.input"
    last=900
    {
      echo "1 key down Right"
      for ((f = 40; f < last; f += 50)); do
        echo "$f key down Space"; echo "$((f + 6)) key up Space"
        echo "$((f + 12)) key down Space"; echo "$((f + 18)) key up Space"
      done
    } >"$input"
  fi
  [ "$nn" != 01 ] || [ ! -f "$route" ] || level01_end=$last
  add "level${nn}_0start" Scene_1 45 "$prefs"
  for part in 1 2 3; do
    add "level${nn}_$part" Scene_1 $((last * part / 4 + 1)) "$prefs" "$input"
  done
done

if [ $# -eq 0 ]; then
  printf '60 ui press PauseButton\n' >"$work/pause.input"
  printf '60 ui press ExitButton\n' >"$work/exit.input"
  printf '30 ui press PlayButton\n' >"$work/play.input"
  add menu_1splash Splash 90 '{}'
  add menu_2name MainMenu 60 '{}'
  add menu_3main MainMenu 60 "$played"
  add menu_4exit MainMenu 90 "$played" "$work/exit.input"
  add menu_5loading MainMenu 60 "$played" "$work/play.input"
  add menu_6pause Scene_1 90 "$(level_prefs 1)" "$work/pause.input"
  add menu_7rate Scene_1 60 "$(level_prefs 11)"
  if [ -n "${level01_end:-}" ]; then
    add menu_8complete Scene_1 $((level01_end + 90)) "$(level_prefs 1)" tests/flow/routes/level01.input
  fi
  for yard in test_yard climb_yard arena script_yard; do add "yard_$yard" "$yard" 60 "$played"; done
fi

# Software GL renders a frame in tens of milliseconds: a few shots at once, each on two rasteriser threads so the
# gallery does not swamp a shared machine.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
parallel=$(($(nproc) / 4))
((parallel >= 1)) || parallel=1
((parallel <= 4)) || parallel=4
failed=0
GALLERY_WORK=$work xargs -0 -n 5 -P "$parallel" bash "$0" --shot <"$jobs" || failed=1

{
  echo '<!doctype html><meta charset="utf-8"><title>Ledgeblade gallery</title>'
  echo '<style>body{background:#222;color:#ddd;font:14px sans-serif}img{width:640px;margin:4px}figure{display:inline-block;margin:0}</style>'
  for f in "$out"/*.png; do
    b=$(basename "$f" .png)
    echo "<figure><img src=\"$b.png\"><figcaption>$b</figcaption></figure>"
  done
} >"$out/index.html"
echo "gallery: $(ls "$out"/*.png | wc -l) screenshots in $out (index.html shows them all)"
exit $failed
