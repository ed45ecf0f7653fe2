#!/usr/bin/env bash
# Under a locale with a decimal comma the measurement still prints its
# numbers with a point. Usage: measure-numbers.sh JAXO ASSETS_DIR
set -uo pipefail
locale -a | grep -qix 'de_DE.utf8' || { echo "FAIL: the de_DE.UTF-8 locale is missing (scripts/setup.sh makes it)"; exit 1; }
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cd "$2" || exit 1
out="$(env LC_ALL=de_DE.UTF-8 XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home" JAXO_AUDIO=off \
  timeout 60 "$1" --measure 1 2>/dev/null)"
status=$?
printf '%s\n' "$out"
if [ "$status" -ne 0 ] || ! grep -q 'ticks in [0-9]*\.[0-9] s' <<<"$out" || grep -q '[0-9],[0-9]' <<<"$out"; then
  echo "FAIL: status $status"
  exit 1
fi
