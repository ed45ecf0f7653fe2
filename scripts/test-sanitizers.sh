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

# intercept_tls_get_addr=0: this runtime guesses a dynamic TLS block's extent
# from a header it assumes sits 16 bytes before any block at page offset 16.
# Our blocks come from the ASan heap, so when one lands there the guess reads
# a chunk header, and the leak check at exit scans a wild range and dies
# ("Tracer caught signal 11"). Without the hook those blocks are still roots:
# LeakSanitizer counts everything the dynamic linker allocates as reachable.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
exec "$root/scripts/ctest.sh" "$@"
