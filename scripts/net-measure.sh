#!/usr/bin/env bash
# Network play figures on this machine, loopback only:
#   1. one direct match at real speed: bytes per second each way and the
#      passive machine's delay behind the sequencer (median, p99);
#   2. a broker load test: MATCHES concurrent headless matches through one
#      mosquitto of its own on a free port, all played by one load generator
#      process (jaxo_netload), each slot starting new matches for DURATION
#      seconds: the relay delay (tick played by the sequencer to tick arrived
#      at the other side; median, p99, max), matches that did not end well or
#      whose two replays differ, and the broker's CPU. LEVEL is the players':
#      a computer level, or scripted for cheap ones.
# Usage: scripts/net-measure.sh [MATCHES [DURATION [LEVEL]]]   (250, 60, hard unless given)
set -euo pipefail
matches=${1:-250}
duration=${2:-60}
level=${3:-hard}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${JAXO_BUILD:-$root/build}
player=$build/tools/netplayer/jaxo_netplayer
load=$build/tools/netload/jaxo_netload
cmake --build "$build" --parallel 2 --target jaxo_netplayer jaxo_netload >/dev/null
work=$(mktemp -d)
broker_pid=""
cleanup() {
  [ -n "$broker_pid" ] && kill "$broker_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Percentiles of a column of numbers (ms) on standard input.
percentiles() {
  sort -n | awk '{ v[NR] = $1 }
    END { if (NR == 0) { print "none"; exit }
          p = int(NR * 0.99); if (p < 1) p = 1
          printf "median %.1f ms, p99 %.1f ms, max %.1f ms (%d ticks)\n", v[int((NR + 1) / 2)], v[p], v[NR], NR }'
}

# delays A B KIND: for each tick B logged with KIND, its time minus A's 's' time (ms).
delays() {
  awk -v kind="$3" 'FNR==NR { if ($2=="s") t[$1]=$3; next } $2==kind && ($1 in t) { printf "%.3f\n", ($3-t[$1])/1000 }' "$1" "$2"
}

echo "== One direct match on 127.0.0.1 at real speed"
port=$(free_port)
code=$("$player" --make-code)
"$player" --host "$port" --code "$code" --replay "$work/h.jrep" --tick-log "$work/h.log" --seed 1 >"$work/h.out" &
host=$!
sleep 1
"$player" --join "$code@127.0.0.1:$port" --replay "$work/j.jrep" --tick-log "$work/j.log" --seed 2 >"$work/j.out"
wait "$host"
cmp -s "$work/h.jrep" "$work/j.jrep" && echo "replays: byte-identical" || echo "replays: DIFFER"
for side in h j; do
  awk -v side="$side" '/^sent/ { printf "%s sent %.0f B/s, received %.0f B/s over %d ticks\n", side=="h"?"host":"joiner", $2/($8*0.025), $5/($8*0.025), $8 }' "$work/$side.out"
done
echo -n "passive delay behind the sequencer: "
{ delays "$work/h.log" "$work/j.log" p; delays "$work/j.log" "$work/h.log" p; } | percentiles

echo "== $matches matches at once through one local mosquitto, all in one load generator"
bport=$(free_port)
# Small frames both ways: sent at once, not held to be coalesced.
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nset_tcp_nodelay true\n' "$bport" >"$work/mq.conf"
# Two sockets a match, and the default of 1024 open files is near.
ulimit -n 8192 2>/dev/null || true
mosquitto -c "$work/mq.conf" >"$work/mq.out" 2>&1 &
broker_pid=$!
sleep 0.5
"$load" --broker "127.0.0.1:$bport" --matches "$matches" --duration "$duration" --level "$level" --verify 10 \
  --broker-pid "$broker_pid"
