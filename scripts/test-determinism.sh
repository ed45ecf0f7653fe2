#!/usr/bin/env bash
# The same 100 random matches, hashed tick by tick, must come out alike from
# the GCC build, from a clang build of the game alone, from a GCC -O3 build
# for this very CPU (-march=native: FMA and wider vectors where it has them),
# and with the C library's FMA and AVX2 paths switched off. Run by
# scripts/test.sh after the main build; the other builds live in
# build-clang/ and build-native/ (through ccache).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_BUILD_DIR:-$root/build}"
clang_build="${JAXO_CLANG_BUILD_DIR:-$root/build-clang}"
native_build="${JAXO_NATIVE_BUILD_DIR:-$root/build-native}"
matches="${JAXO_DETERMINISM_MATCHES:-100}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if ! command -v clang++ >/dev/null; then
  echo "test-determinism: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$clang_build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$clang_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DJAXO_BUILD_BENCHMARKS=OFF >/dev/null
fi
# Only the game and its tests: the rest would double the build for nothing.
cmake --build "$clang_build" --parallel "$(nproc)" --target game_hashes game_tests
"$clang_build/tests/game/game_tests" --gtest_brief=1
if [ ! -f "$native_build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-march=native" \
    -DJAXO_BUILD_BENCHMARKS=OFF >/dev/null
fi
# The hashes alone: the game's tests already ran in two builds.
cmake --build "$native_build" --parallel "$(nproc)" --target game_hashes

"$build/tests/game/game_hashes" "$out/gcc" "$matches"
GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA "$build/tests/game/game_hashes" "$out/gcc-no-fma" "$matches"
"$clang_build/tests/game/game_hashes" "$out/clang" "$matches"
"$native_build/tests/game/game_hashes" "$out/gcc-O3-native" "$matches"

status=0
for other in gcc-no-fma clang gcc-O3-native; do
  if ! cmp -s "$out/gcc" "$out/$other"; then
    first=$(cmp "$out/gcc" "$out/$other" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p' || true)
    echo "test-determinism: $other differs from gcc from hashed tick $(( (${first:-1} - 1) / 8 )) on" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "test-determinism: gcc -O2, gcc without FMA, clang -O2 and gcc -O3 -march=native agree on every tick"
exit $status
