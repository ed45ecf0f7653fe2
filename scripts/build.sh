#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/: everything, or the
# targets named as arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" --parallel "$(nproc)" --target "$@"
else
  cmake --build "$build" --parallel "$(nproc)"
fi
