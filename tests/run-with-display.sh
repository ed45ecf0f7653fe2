#!/usr/bin/env bash
# Runs a test program that needs an X display: as it is when one is present,
# otherwise on a virtual display of its own.
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
