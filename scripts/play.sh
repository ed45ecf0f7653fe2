#!/usr/bin/env bash
# Sets up, builds and starts the game (it finds its pictures and sounds from
# its own place, so file names given to it keep the caller's folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" jaxo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "jaxo: no display found (DISPLAY is not set). Start it from a desktop session," >&2
  echo "      or try it under a virtual display: xvfb-run -a scripts/play.sh" >&2
  exit 1
fi
exec "${JAXO_BUILD_DIR:-$root/build}/jaxo" "$@"
