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

# The display closed under the running game once its textures are loaded.
(cd "$assets" && DISPLAY=":$number" SDL_AUDIODRIVER=dummy timeout 30 "$jaxo" --renderer gl >/dev/null 2>&1) &
game=$!
for _ in $(seq 30); do
  DISPLAY=":$number" xdotool search --name '^Jaxo$' >/dev/null 2>&1 && break
  sleep 1
done
sleep 1 # a few ticks drawn, textures loaded
kill "$xvfb"
wait "$game"
status=$?
if [ "$status" -ne 1 ]; then
  echo "FAIL display lost: status $status (expected 1)"
  failed=1
fi
exit $failed
