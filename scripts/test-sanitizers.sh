#!/usr/bin/env bash
# Builds everything but the benchmarks with AddressSanitizer (leak checking
# on) and UndefinedBehaviorSanitizer into build-asan/ and runs every test
# there: any report fails its test. Tests that draw get a virtual display as
# in scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJAXO_SANITIZE=ON \
    -DJAXO_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# LeakSanitizer's own tracer now and then crashes while it stops the threads
# at exit ("Tracer caught signal 11"), failing a clean test; a failed test
# runs once more, and a real report fails both times.
retry=(--repeat until-pass:2)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure "${retry[@]}" "$@"
fi
exec ctest --output-on-failure "${retry[@]}" "$@"
