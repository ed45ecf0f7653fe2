#!/usr/bin/env bash
# Folders and file names that are not text: the settings, the cache and the
# replays under folders with a Latin-1 byte in their names are the ones
# read and written (no second tree beside them), and --verify and --replay
# take a replay named so, also under LC_ALL=C.
# Usage: byte-paths.sh JAXO ASSETS_DIR (with a display)
set -uo pipefail
jaxo="$1"
assets="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
e=$'\xe9'
failed=0
fail() {
  echo "FAIL $*"
  failed=1
}

mkdir -p "$home/conf$e/jaxo"
printf '[sound]\nmusic=37\n' >"$home/conf$e/jaxo/jaxo.conf"
export XDG_CONFIG_HOME="$home/conf$e" XDG_DATA_HOME="$home/data$e" XDG_CACHE_HOME="$home/cache$e"
# Playing by itself, ended mid-match as a quit does: the match is saved.
(cd "$assets" && JAXO_AUDIO=off exec "$jaxo" --renderer raster --measure 60 >/dev/null 2>"$home/err") &
game=$!
# Until a match is under way (its journal is there).
for _ in $(seq 60); do
  compgen -G "$home/data$e/jaxo/replays/*.jaxo-journal" >/dev/null && break
  sleep 0.5
done
kill -TERM "$game"
wait "$game"
status=$?
[ "$status" -eq 143 ] || fail "the game: status $status: $(cat "$home/err")"
grep -q '^music=37$' "$home/conf$e/jaxo/jaxo.conf" || fail "the settings were not read from their file"
grep -q '^width=' "$home/conf$e/jaxo/jaxo.conf" || fail "the settings were not written to their file"
[ -f "$home/cache$e/jaxo/opengl-renderer" ] || [ ! -e "$home/cache$e" ] || fail "the cache is elsewhere"
replacement=$'\xef\xbf\xbd'
if find "$home" | grep -q "$replacement"; then
  fail "a second tree: $(find "$home" | grep "$replacement")"
fi
replays=("$home/data$e"/jaxo/replays/*.jaxo-replay)
if [ ! -f "${replays[0]}" ]; then
  fail "no replay under the data folder"
else
  named="$home/match$e.jaxo-replay"
  cp "${replays[0]}" "$named"
  for locale in "" C; do
    out="$(env ${locale:+LC_ALL=$locale} "$jaxo" --verify "$named" 2>&1)" || fail "--verify (LC_ALL=$locale): $out"
    out="$(env ${locale:+LC_ALL=$locale} "$jaxo" --verify="$named" 2>&1)" || fail "--verify= (LC_ALL=$locale): $out"
  done
  # --replay reads the file before any window opens: past that, it draws.
  out="$(cd "$assets" && LC_ALL=C JAXO_AUDIO=off timeout 5 "$jaxo" --replay "$named" 2>&1)"
  case "$out" in *"drawing with"*) ;; *) fail "--replay: $out" ;; esac
fi
exit $failed
