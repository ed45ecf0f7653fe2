#!/usr/bin/env bash
# Runs CTest in the build folder it is started in, with a virtual display
# when there is none (tests that draw need one). The link-cut tests mostly
# wait out their cuts, so they run side by side, before the rest, whose
# timings they would disturb.
set -uo pipefail
run_ctest() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure "$@"
  else
    ctest --output-on-failure "$@"
  fi
}
status=0
run_ctest -L net-cut -j 6 "$@" || status=1
run_ctest -LE net-cut "$@" || status=1
exit "$status"
