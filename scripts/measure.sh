#!/usr/bin/env bash
# Whole-process figures of the game while its measuring mode plays: the raster
# device and OpenGL, in the opening window and full screen at 1920x1080,
# interleaved round after round so a change in the machine's load falls on
# all of them alike. Prints the median of the rounds for each.
#
#   scripts/measure.sh [--rounds N] [--seconds S] [--before PATH]
#
# --before adds an older build's OpenGL rows (PATH is its jaxo); as older
# measuring modes count differently, every row also gets the process's CPU
# per 25 ms of play as read from outside (/proc) between two moments of play.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_BUILD_DIR:-$root/build}"
rounds=3
seconds=20
before=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--seconds S] [--before PATH]" >&2; exit 2 ;;
  esac
done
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
  "gl|$build/jaxo|gl|window|1920x1200"
  "raster 1920x1080|$build/jaxo|raster|full|1920x1080"
  "gl 1920x1080|$build/jaxo|gl|full|1920x1080"
)
if [ -n "$before" ]; then
  configs+=("gl before|$before|gl|window|1920x1200" "gl before 1920x1080|$before|gl|full|1920x1080")
fi

# CPU of a process in clock ticks, from /proc (user + system, all threads).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# One run: the measuring mode's own output, then "outside <ms per 25 ms>".
run_one() {
  local program="$1" renderer="$2" settings="$3" screen="$4" out="$5"
  local args=(--measure "$seconds")
  # Older builds chose no renderer; they draw with OpenGL.
  [ "$program" = "$before" ] || args=(--renderer "$renderer" "${args[@]}")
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
  local pid hz
  pid="$(cat "$work/pid" 2>/dev/null || echo 0)"
  hz="$(getconf CLK_TCK)"
  # The process's CPU every half second while it runs: "seconds ticks".
  : >"$work/samples"
  while kill -0 "$pid" 2>/dev/null; do
    echo "$(date +%s.%N) $(cpu_ticks "$pid")" >>"$work/samples"
    sleep 0.5
  done
  wait "$runner" || echo "  (the run exited with status $?; see $out.err)" >&2
  # The run ends $seconds after its first tick, play starts after the idle
  # part; a second's margin on either side.
  local idle
  idle="$(awk -v s="$seconds" 'BEGIN { print (s / 4 < 2 ? s / 4 : 2) }')"
  awk -v s="$seconds" -v idle="$idle" -v hz="$hz" '
    { t[NR] = $1; c[NR] = $2 }
    END {
      end = t[NR]; from = end - s + idle + 1; to = end - 1; a = 0; b = 0
      for (i = 1; i <= NR; ++i) { if (!a && t[i] >= from) a = i; if (t[i] <= to && c[i] > 0) b = i }
      if (a && b > a) printf "outside %.3f\n", (c[b] - c[a]) * 1000.0 / hz / ((t[b] - t[a]) * 40.0)
    }' "$work/samples" >>"$out"
}

# Pulls the figures out of one run's output: playing idle rss firstwall firstcpu outside views.
figures() {
  awk '
    /playing: process CPU\/tick/ { playing = $7 }
    /tick CPU, whole process/ { if (playing == "") playing = $8 "*" }
    /idle: process CPU\/tick/ { idle = $7 }
    /peak resident memory/ { rss = $4 }
    /first drawn frame/ { wall = $4; for (i = 1; i <= NF; ++i) if ($i == "CPU)") cpu = $(i - 3) }
    /^  views/ { views = $3 " " $5 }
    /^outside/ { outside = $2 }
    END {
      printf "%s|%s|%s|%s|%s|%s|%s\n", (playing == "" ? "-" : playing), (idle == "" ? "-" : idle),
        (rss == "" ? "-" : rss), (wall == "" ? "-" : wall), (cpu == "" ? "-" : cpu),
        (outside == "" ? "-" : outside), (views == "" ? "-" : views)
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
printf '%-22s %9s %9s %9s %9s %9s %9s  %s\n' "set-up" "playing" "outside" "idle" "RSS MB" "1st ms" "1st CPU" "views"
index=0
for config in "${configs[@]}"; do
  IFS='|' read -r name _ <<<"$config"
  views="$(figures "$work/run-$index-1.txt" | cut -d'|' -f7)"
  starred=""
  figures "$work/run-$index-1.txt" | cut -d'|' -f1 | grep -q '\*' && starred="*"
  printf '%-22s %9s %9s %9s %9s %9s %9s  %s\n' "$name" "$(column_median $index 1)$starred" \
    "$(column_median $index 6)" "$(column_median $index 2)" "$(column_median $index 3)" \
    "$(column_median $index 4)" "$(column_median $index 5)" "$views"
  index=$((index + 1))
done
