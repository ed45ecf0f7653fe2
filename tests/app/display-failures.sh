#!/usr/bin/env bash
# The game and its display going wrong: a display that is not there ends the
# game with one line and status 1, and so does losing the display mid-game
# (no crash from OpenGL resources torn down after it).
# Usage: display-failures.sh JAXO ASSETS_DIR
set -uo pipefail
# The renderer probe must not remember anything from these runs.
XDG_CACHE_HOME="$(mktemp -d)"
export XDG_CACHE_HOME
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT
jaxo="$1"
assets="$2"
failed=0

expect_one_line() {
  local label="$1"
  shift
  local err status
  err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$jaxo" 2>&1 >/dev/null)"
  status=$?
  if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || [[ "$err" != "jaxo: cannot open the display"* ]]; then
    echo "FAIL $label: status $status, stderr:"
    printf '%s\n' "$err"
    failed=1
  fi
}

expect_one_line "DISPLAY without a server" DISPLAY=:437
expect_one_line "WAYLAND_DISPLAY without a compositor" WAYLAND_DISPLAY=jaxo-test-none XDG_RUNTIME_DIR=/tmp
expect_one_line "unknown QT_QPA_PLATFORM" QT_QPA_PLATFORM=no-such-platform DISPLAY=:437

# A display of our own.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
read -r _ xvfb <&3
read -r number <&3

# The display closed under the running game once its textures are loaded,
# in a match it plays by itself: the match is saved as a quit saves it, and
# the game says so in one line of its own.
home="$(mktemp -d)"
trap 'rm -rf "$XDG_CACHE_HOME" "$home"' EXIT
(cd "$assets" && DISPLAY=":$number" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$home/data" \
  XDG_CONFIG_HOME="$home/config" timeout 30 "$jaxo" --renderer gl --measure 60 >/dev/null 2>"$home/err") &
game=$!
for _ in $(seq 30); do
  DISPLAY=":$number" xdotool search --name '^Jaxo$' >/dev/null 2>&1 && break
  sleep 1
done
# A match under way (its journal is there), textures long loaded.
for _ in $(seq 60); do
  compgen -G "$home/data/jaxo/replays/*.jaxo-journal" >/dev/null && break
  sleep 0.5
done
sleep 1
kill "$xvfb"
wait "$game"
status=$?
if [ "$status" -ne 1 ] || [ "$(grep -c 'display went away' "$home/err")" -ne 1 ] ||
  grep -q 'X11 connection broke' "$home/err"; then
  echo "FAIL display lost: status $status (expected 1), stderr:"
  cat "$home/err"
  failed=1
fi
replays=("$home"/data/jaxo/replays/*.jaxo-replay)
if [ ! -f "${replays[0]}" ]; then
  echo "FAIL display lost: no replay of the match under way"
  failed=1
else
  for replay in "${replays[@]}"; do
    if ! out="$(env -u DISPLAY "$jaxo" --verify "$replay" 2>&1)"; then
      echo "FAIL display lost: the replay does not verify: $out"
      failed=1
    fi
  done
fi
exit $failed
