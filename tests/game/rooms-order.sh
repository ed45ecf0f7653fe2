#!/bin/sh
# A room may use only the rooms it links. The include paths already keep a
# room from naming a later room's headers; this catches what slips past
# them (a hand-written declaration, an inline function), from the symbols
# each room's library leaves for the linker to find.
# Usage: rooms-order.sh WORLD INPUT REPLAY PLAYERS (the four libraries)
set -eu
world=$1 input=$2 replay=$3 players=$4
defined() { nm -C --defined-only "$@" 2>/dev/null | sed -n 's/^[0-9a-f]* [TDBRVW] //p' | sort -u; }
undefined() { nm -C --undefined-only "$1" 2>/dev/null | sed -n 's/^ *U //p' | sort -u; }
status=0
# room, then the rooms it must not reach
check() {
  room=$1; shift
  reached=$(comm -12 "$(undefined "$room" >"$tmp/u"; echo "$tmp/u")" "$(defined "$@" >"$tmp/d"; echo "$tmp/d")")
  if [ -n "$reached" ]; then
    echo "$(basename "$room") reaches a later room:"; echo "$reached" | head -5
    status=1
  fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check "$world" "$input" "$replay" "$players"
check "$input" "$replay" "$players"
check "$replay" "$players"
[ $status -eq 0 ] && echo "each room uses only the rooms it links"
exit $status
