#!/usr/bin/env bash
# The real program started from other folders than assets/ shows the real
# pictures: a short measured run reads back the pictures loaded, the colours
# of the first drawn frame of the level and the first status line. Copied
# where nothing is beside it, it finds them through JAXO_ASSETS, and without
# that says once, in one line, where it looked.
# Usage: assets-anywhere.sh JAXO ASSETS_DIR (under a display)
set -uo pipefail
jaxo="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" JAXO_AUDIO=off
unset JAXO_ASSETS
failed=0

# run NAME FOLDER PROGRAM [VAR=VALUE...]: the measured run's report in $work/out, its errors in $work/err.
run() {
  local name="$1" folder="$2" program="$3"
  shift 3
  (cd "$folder" && env "$@" timeout 60 "$program" --measure 1 >"$work/out" 2>"$work/err")
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL ($name): exit status $status"; cat "$work/err"; failed=1; return 1
  fi
}

shows_pictures() {
  local name="$1"
  local loaded missing colours
  loaded="$(sed -n 's/^  pictures *\([0-9]*\) loaded, \([0-9]*\) missing$/\1/p' "$work/out")"
  missing="$(sed -n 's/^  pictures *\([0-9]*\) loaded, \([0-9]*\) missing$/\2/p' "$work/out")"
  colours="$(sed -n "s/^  first frame's colours *\([0-9]*\) .*/\1/p" "$work/out")"
  echo "$name: ${loaded:-?} pictures loaded, ${missing:-?} missing, ${colours:-?} colours"
  # The backdrop is a photograph; the stand-in shapes drawn without it have few colours.
  if [ "${loaded:-0}" -lt 2 ] || [ "${missing:-1}" -ne 0 ] || [ "${colours:-0}" -lt 10000 ] ||
     grep -q 'not found' "$work/out" "$work/err"; then
    echo "FAIL ($name): the pictures were not found"; cat "$work/out" "$work/err"; failed=1
  fi
}

for folder in "$(dirname "$assets")" /tmp /; do
  run "from $folder" "$folder" "$jaxo" XDG_DATA_DIRS=/nonexistent && shows_pictures "from $folder"
done

alone="$work/alone"
mkdir -p "$alone"
cp "$jaxo" "$alone/jaxo"
run "JAXO_ASSETS" / "$alone/jaxo" XDG_DATA_DIRS=/nonexistent JAXO_ASSETS="$assets" && shows_pictures "JAXO_ASSETS"
mkdir -p "$work/data/jaxo"
cp "$assets"/*.jpg "$assets"/*.png "$assets"/*.wav "$work/data/jaxo/"
run "XDG_DATA_DIRS" / "$alone/jaxo" XDG_DATA_DIRS="/nonexistent:$work/data" && shows_pictures "XDG_DATA_DIRS"

if [ -e /usr/local/share/jaxo/bg.jpg ] || [ -e /usr/share/jaxo/bg.jpg ]; then
  echo "skipped the missing case: an installed copy of the pictures exists"
elif run "nowhere" / "$alone/jaxo" XDG_DATA_DIRS=/nonexistent; then
  lines="$(grep -c 'not found' "$work/err")"
  status="$(sed -n 's/^  first status line *//p' "$work/out")"
  echo "nowhere: $lines error line(s); status: $status"
  if [ "$lines" -ne 1 ] || ! grep -q "^jaxo: pictures and sounds not found (looked in the working directory, $alone, " "$work/err" ||
     [[ "$status" != "pictures and sounds not found (looked in "* ]]; then
    echo "FAIL (nowhere): expected one line naming the places looked in"; cat "$work/out" "$work/err"; failed=1
  fi
fi
exit "$failed"
