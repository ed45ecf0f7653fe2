#!/usr/bin/env bash
# Whole-process figures of the game while its measuring mode plays: the raster
# device and OpenGL, in the opening window and full screen at 1920x1080,
# interleaved round after round so a change in the machine's load falls on
# all of them alike. Prints the median of the rounds for each.
#
#   scripts/measure.sh [--rounds N] [--seconds S] [--before PATH] [--raster]
#
# --before adds an older build's rows (PATH is its jaxo) and, for the raster
# device, the ratios new/before: each the median of the rounds' own ratios,
# as a round runs both builds side by side. --raster leaves OpenGL out. As
# older measuring modes count differently, every row also gets the process's
# CPU per 25 ms of play as read from outside (/proc) between two moments of
# play, and the X server's CPU over the same moments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_BUILD_DIR:-$root/build}"
rounds=3
seconds=20
before=""
rasterOnly=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    --raster) rasterOnly=1; shift ;;
    *) echo "usage: $0 [--rounds N] [--seconds S] [--before PATH] [--raster]" >&2; exit 2 ;;
  esac
done
if [ -n "$before" ] && [ ! -x "$before" ]; then
  echo "$0: --before needs a jaxo program: $before" >&2
  exit 2
fi
if ! awk -v s="$seconds" 'BEGIN { exit !(s >= 8) }'; then
  echo "$0: --seconds needs at least 8 (start-up and idle come first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Each run gets fresh settings, so the window opens at its first size; the
# full-screen runs start full screen.
mkdir -p "$work/window/jaxo" "$work/full/jaxo"
printf '[window]\nfullscreen=true\n' >"$work/full/jaxo/jaxo.conf"

# name, program, renderer, settings, screen
configs=(
  "raster|$build/jaxo|raster|window|1920x1200"
  "raster 1920x1080|$build/jaxo|raster|full|1920x1080"
)
[ -n "$rasterOnly" ] || configs+=(
  "gl|$build/jaxo|gl|window|1920x1200"
  "gl 1920x1080|$build/jaxo|gl|full|1920x1080"
)
if [ -n "$before" ]; then
  configs+=("raster before|$before|raster|window|1920x1200"
    "raster before 1920x1080|$before|raster|full|1920x1080")
  [ -n "$rasterOnly" ] || configs+=("gl before|$before|gl|window|1920x1200"
    "gl before 1920x1080|$before|gl|full|1920x1080")
fi
# Builds from before the renderer choice draw with OpenGL and take no --renderer.
beforeChooses=""
if [ -n "$before" ] && "$before" --help 2>&1 | grep -q -- '--renderer'; then
  beforeChooses=1
fi

# CPU of a process in clock ticks, from /proc (user + system, all threads).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# One run: the measuring mode's own output, then "outside <ms per 25 ms>".
run_one() {
  local program="$1" renderer="$2" settings="$3" screen="$4" out="$5"
  local args=(--measure "$seconds")
  if [ "$program" != "$before" ] || [ -n "$beforeChooses" ]; then
    args=(--renderer "$renderer" "${args[@]}")
  elif [ "$renderer" != gl ]; then
    echo "  (the before build has no raster device; its raster rows are OpenGL)" >&2
  fi
  rm -f "$work/pid"
  (
    cd "$root/assets"
    XDG_CONFIG_HOME="$work/$settings" xvfb-run -a -s "-screen 0 ${screen}x24" \
      sh -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$program" "${args[@]}" >"$out" 2>"$out.err"
  ) &
  local runner=$! i
  for i in $(seq 1 100); do
    [ -s "$work/pid" ] && break
    sleep 0.1
  done
  local pid hz xserver
  pid="$(cat "$work/pid" 2>/dev/null || echo 0)"
  hz="$(getconf CLK_TCK)"
  # The X server is the game's sibling: xvfb-run started both.
  xserver="$(pgrep -P "$(awk '{ print $4 }' "/proc/$pid/stat" 2>/dev/null || echo 0)" -x Xvfb | head -n 1 || true)"
  # The CPU of the process and of the X server every half second while the
  # game runs: "seconds ticks xticks".
  : >"$work/samples"
  while kill -0 "$pid" 2>/dev/null; do
    echo "$(date +%s.%N) $(cpu_ticks "$pid") $(cpu_ticks "${xserver:-0}")" >>"$work/samples"
    sleep 0.5
  done
  wait "$runner" || echo "  (the run exited with status $?; see $out.err)" >&2
  # The run ends $seconds after its first tick, play starts after the idle
  # part; a second's margin on either side.
  local idle
  idle="$(awk -v s="$seconds" 'BEGIN { print (s / 4 < 2 ? s / 4 : 2) }')"
  awk -v s="$seconds" -v idle="$idle" -v hz="$hz" '
    { t[NR] = $1; c[NR] = $2; x[NR] = $3 }
    END {
      end = t[NR]; from = end - s + idle + 1; to = end - 1; a = 0; b = 0
      for (i = 1; i <= NR; ++i) { if (!a && t[i] >= from) a = i; if (t[i] <= to && c[i] > 0) b = i }
      if (a && b > a) {
        printf "outside %.3f\n", (c[b] - c[a]) * 1000.0 / hz / ((t[b] - t[a]) * 40.0)
        if (x[b] > 0) printf "xserver %.3f\n", (x[b] - x[a]) * 1000.0 / hz / ((t[b] - t[a]) * 40.0)
      }
    }' "$work/samples" >>"$out"
}

# Pulls the figures out of one run's output: playing idle rss firstwall
# firstcpu outside views xserver tail (the playing ticks' p99 over their median).
figures() {
  awk '
    /playing: process CPU\/tick/ { playing = $7; if ($7 > 0) tail = $9 / $7 }
    /^xserver/ { xserver = $2 }
    /tick CPU, whole process/ { if (playing == "") playing = $8 "*" }
    /idle: process CPU\/tick/ { idle = $7 }
    /peak resident memory/ { rss = $4 }
    /first drawn frame/ { wall = $4; for (i = 1; i <= NF; ++i) if ($i == "CPU)") cpu = $(i - 3) }
    /^  views/ { views = $3 " " $5 }
    /^outside/ { outside = $2 }
    END {
      printf "%s|%s|%s|%s|%s|%s|%s|%s|%s\n", (playing == "" ? "-" : playing), (idle == "" ? "-" : idle),
        (rss == "" ? "-" : rss), (wall == "" ? "-" : wall), (cpu == "" ? "-" : cpu),
        (outside == "" ? "-" : outside), (views == "" ? "-" : views), (xserver == "" ? "-" : xserver),
        (tail == "" ? "-" : sprintf("%.2f", tail))
    }' "$1"
}

echo "Measuring ${#configs[@]} set-ups, $rounds rounds of $seconds s each; load now: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  index=0
  for config in "${configs[@]}"; do
    IFS='|' read -r name program renderer settings screen <<<"$config"
    out="$work/run-$index-$round.txt"
    run_one "$program" "$renderer" "$settings" "$screen" "$out"
    echo "round $round, $name: $(figures "$out")" >&2
    index=$((index + 1))
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
column_median() { for round in $(seq 1 "$rounds"); do figures "$work/run-$1-$round.txt" | cut -d'|' -f"$2"; done | grep -v '^-$' | tr -d '*' | median; }

echo
echo "Medians of $rounds rounds ($(date -u +%Y-%m-%d), $(nproc) cores, load after: $(cut -d' ' -f1-3 /proc/loadavg))"
echo "CPU in ms per 25 ms tick, whole process; * = an older measuring mode's in-tick figure"
printf '%-24s %8s %8s %8s %8s %8s %8s %8s %8s  %s\n' "set-up" "playing" "p99/med" "outside" "X server" \
  "idle" "RSS MB" "1st ms" "1st CPU" "views"
index=0
for config in "${configs[@]}"; do
  IFS='|' read -r name _ <<<"$config"
  views="$(figures "$work/run-$index-1.txt" | cut -d'|' -f7)"
  starred=""
  figures "$work/run-$index-1.txt" | cut -d'|' -f1 | grep -q '\*' && starred="*"
  printf '%-24s %8s %8s %8s %8s %8s %8s %8s %8s  %s\n' "$name" "$(column_median $index 1)$starred" \
    "$(column_median $index 9)" "$(column_median $index 6)" "$(column_median $index 8)" \
    "$(column_median $index 2)" "$(column_median $index 3)" "$(column_median $index 4)" \
    "$(column_median $index 5)" "$views"
  index=$((index + 1))
done

[ -n "$before" ] || exit 0
# The index of a set-up by name.
index_of() {
  local i=0 config name
  for config in "${configs[@]}"; do
    IFS='|' read -r name _ <<<"$config"
    [ "$name" = "$1" ] && { echo "$i"; return; }
    i=$((i + 1))
  done
}
# The median over the rounds of one figure's ratio new/before, each round's
# runs side by side.
ratio() {
  for round in $(seq 1 "$rounds"); do
    paste -d' ' <(figures "$work/run-$1-$round.txt" | cut -d'|' -f"$3" | tr -d '*') \
      <(figures "$work/run-$2-$round.txt" | cut -d'|' -f"$3" | tr -d '*')
  done | awk '$1 != "-" && $2 != "-" && $2 > 0 { printf "%.3f\n", $1 / $2 }' | median
}
echo
echo "Raster device, new/before (median of the rounds' ratios; CPU figures are what to trust"
echo "on a shared machine, as each round runs both builds within seconds of each other)"
printf '%-24s %8s %8s %8s %8s %8s %8s %8s\n' "set-up" "playing" "outside" "X server" "idle" "RSS" "1st ms" \
  "1st CPU"
for name in "raster" "raster 1920x1080"; do
  new="$(index_of "$name")"
  old="$(index_of "${name/raster/raster before}")"
  printf '%-24s %8s %8s %8s %8s %8s %8s %8s\n' "$name" "$(ratio "$new" "$old" 1)" "$(ratio "$new" "$old" 6)" \
    "$(ratio "$new" "$old" 8)" "$(ratio "$new" "$old" 2)" "$(ratio "$new" "$old" 3)" \
    "$(ratio "$new" "$old" 4)" "$(ratio "$new" "$old" 5)"
done
