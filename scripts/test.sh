#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests that draw need an X display:
# without one, a virtual display is started for the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
"$root/scripts/test-determinism.sh"
cd "$build"
exec "$root/scripts/ctest.sh" "$@"
