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
#   3. a poor link between two network namespaces (as root; the kernel needs
#      no traffic shaper: jaxo_linkimpair passes packets between two tun
#      devices): 80 +- 20 ms each way, 3 % loss, duplicates and reordering.
#      One direct match: the passive delay (median, p99); then one match on
#      each transport whose link is cut for 5 s: how long after the link came
#      back the ticks flowed again.
# Usage: scripts/net-measure.sh [MATCHES [DURATION [LEVEL]]]   (250, 60, hard unless given)
# MATCHES 0 leaves the broker load test out.
set -euo pipefail
matches=${1:-250}
duration=${2:-60}
level=${3:-hard}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${JAXO_BUILD:-$root/build}
player=$build/tools/netplayer/jaxo_netplayer
load=$build/tools/netload/jaxo_netload
impair=$build/tools/linkimpair/jaxo_linkimpair
cmake --build "$build" --parallel 2 --target jaxo_netplayer jaxo_netload jaxo_linkimpair >/dev/null
work=$(mktemp -d)
broker_pid=""
impair_pid=""
ns_a=jaxo-a$$
ns_b=jaxo-b$$
cleanup() {
  [ -n "$broker_pid" ] && kill "$broker_pid" 2>/dev/null || true
  [ -n "$impair_pid" ] && kill "$impair_pid" 2>/dev/null || true
  ip netns del "$ns_a" 2>/dev/null || true
  ip netns del "$ns_b" 2>/dev/null || true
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

# impaired NAME TRANSPORT [jaxo_linkimpair options]: one match at real speed,
# the host in one namespace (with the broker, if any), the joiner in the
# other behind the poor link; leaves NAME.h.log, NAME.j.log, NAME.imp.
impaired() {
  local name=$1 transport=$2
  shift 2
  ip netns add "$ns_a"
  ip netns add "$ns_b"
  "$impair" --a "ja$$" --b "jb$$" "$@" >"$work/$name.imp" &
  impair_pid=$!
  until grep -q ready "$work/$name.imp" 2>/dev/null; do sleep 0.1; done
  ip link set "ja$$" netns "$ns_a"
  ip link set "jb$$" netns "$ns_b"
  ip -n "$ns_a" addr add 10.77.0.1 peer 10.77.0.2 dev "ja$$"
  ip -n "$ns_b" addr add 10.77.0.2 peer 10.77.0.1 dev "jb$$"
  ip -n "$ns_a" link set "ja$$" up
  ip -n "$ns_b" link set "jb$$" up
  ip -n "$ns_a" link set lo up
  ip -n "$ns_b" link set lo up
  local code mq=""
  code=$("$player" --make-code)
  local host_args=(--host 47820 --code "$code") join_args=(--join "$code@10.77.0.1:47820")
  if [ "$transport" = broker ]; then
    printf 'listener 1883 10.77.0.1\nallow_anonymous true\npersistence false\nset_tcp_nodelay true\nmessage_size_limit 65536\n' >"$work/mq-ns.conf"
    [ "$(id -u)" = 0 ] && echo "user root" >>"$work/mq-ns.conf"
    ip netns exec "$ns_a" mosquitto -c "$work/mq-ns.conf" >"$work/$name.mq" 2>&1 &
    mq=$!
    sleep 0.5
    host_args=(--host --broker mqtt://10.77.0.1:1883 --code "$code")
    join_args=(--join "$code" --broker mqtt://10.77.0.1:1883)
  fi
  ip netns exec "$ns_a" "$player" "${host_args[@]}" --tick-log "$work/$name.h.log" --replay "$work/$name.h.jrep" \
    --seed 1 >"$work/$name.h.out" &
  local host=$!
  sleep 1
  ip netns exec "$ns_b" "$player" "${join_args[@]}" --tick-log "$work/$name.j.log" --replay "$work/$name.j.jrep" \
    --seed 2 >"$work/$name.j.out" || true
  wait "$host" || true
  [ -n "$mq" ] && kill "$mq" 2>/dev/null
  kill "$impair_pid" 2>/dev/null || true
  wait "$impair_pid" 2>/dev/null || true
  impair_pid=""
  ip netns del "$ns_a"
  ip netns del "$ns_b"
  cmp -s "$work/$name.h.jrep" "$work/$name.j.jrep" && echo "  replays: byte-identical" || echo "  replays: DIFFER"
}

# resumed NAME: from the link's return to the first tick either side received after it (s).
resumed() {
  local back
  back=$(awk '$1=="back" { print $2 }' "$work/$1.imp")
  [ -z "$back" ] && { echo "no cut"; return; }
  cat "$work/$1.h.log" "$work/$1.j.log" | awk -v back="$back" '$2=="a" && $3 > back && (first=="" || $3 < first) { first=$3 }
    END { if (first=="") print "never"; else printf "%.2f s\n", (first-back)/1e6 }'
}

if [ "$(id -u)" = 0 ] && [ -c /dev/net/tun ] && command -v ip >/dev/null && ip netns add "$ns_a" 2>/dev/null; then
  ip netns del "$ns_a"
  poor=(--delay 80 --jitter 20 --loss 0.03 --duplicate 0.01 --reorder 0.01)
  echo "== A poor link: 80 +- 20 ms each way, 3 % loss, 1 % duplicated, 1 % held back (direct match)"
  impaired poor direct "${poor[@]}"
  echo -n "  passive delay behind the sequencer: "
  { delays "$work/poor.h.log" "$work/poor.j.log" p; delays "$work/poor.j.log" "$work/poor.h.log" p; } | percentiles
  for transport in direct broker; do
    echo "== The same link cut for 5 s, 20 s into a $transport match"
    impaired "cut-$transport" "$transport" "${poor[@]}" --cut 20:5
    echo "  ticks flowed again after the link came back: $(resumed "cut-$transport")"
  done
else
  echo "== A poor link: skipped (needs root, /dev/net/tun and ip netns)"
fi

[ "$matches" -gt 0 ] || exit 0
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
