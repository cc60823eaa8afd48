#!/usr/bin/env bash
# Bounded memory and prompt stops, headless, each beside its yardstick in the same run:
# - peak resident memory of a 100 MB script of straight-line code, beside the script's size and
#   an empty script's peak (the program's own);
# - the time of a line of 31,250 and one of 250,000 terms, and their ratio (linear: 8);
# - how long a SIGTERM takes to end the program in the middle of a line that runs for seconds,
#   beside the same for an idle loop.
# Interleaved runs, medians. Usage: bench/safety.sh [path/to/voranex] [runs]
set -euo pipefail
voranex=$(realpath "${1:-build/voranex}")
runs=${2:-5}
command -v /usr/bin/time > /dev/null || { echo "safety.sh: needs GNU time (the time package)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak_kb() { /usr/bin/time -f %M "$voranex" --headless "$1" 2>&1 > /dev/null < /dev/null | tail -1; }
seconds() {
  local start end
  start=$(date +%s.%N)
  "$voranex" --headless "$1" > /dev/null 2>&1 < /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# --- memory ---
printf 'begin\r\nsystem\r\n' > empty.scr
{
  printf 'dim x as integer\r\nbegin\r\n'
  awk 'BEGIN { for (i = 0; i < 8066000; i++) printf "x%% = x%% + 1\r\n" }'
  printf 'print x%%\r\nsystem\r\n'
} > large.scr
size_kb=$(( $(stat -c %s large.scr) / 1024 ))
: > empty.kb
: > large.kb
for _ in $(seq "$runs"); do
  peak_kb empty.scr >> empty.kb
  peak_kb large.scr >> large.kb
done
empty=$(median < empty.kb)
large=$(median < large.kb)
echo "peak resident memory, median of $runs"
printf '  %-36s %8d KB\n' "empty script" "$empty"
printf '  %-36s %8d KB   (script %d KB)\n' "100 MB script, 8 million lines" "$large" "$size_kb"
printf '  above the empty script: %.2f times the script size\n' "$(echo "($large - $empty) / $size_kb" | bc -l)"

# --- long lines ---
long_line() {  # long_line FILE TERMS: "x% = 1 + 1 ... + 1", then system
  { printf 'dim x as integer\r\nbegin\r\nx%% = 1'
    printf ' + 1%.0s' $(seq $(($2 - 1)))
    printf '\r\nsystem\r\n'; } > "$1"
}
long_line short.scr 31250
long_line long.scr 250000
: > short.s
: > long.s
for _ in $(seq "$runs"); do
  seconds short.scr >> short.s
  seconds long.scr >> long.s
done
short=$(median < short.s)
long=$(median < long.s)
echo
echo "a line of n terms, whole run, median of $runs"
printf '  %-36s %8.3f s\n' "31,250 terms" "$short" "250,000 terms" "$long"
printf '  ratio 250,000 / 31,250: %.1f (linear: 8)\n' "$(echo "$long / $short" | bc -l)"

# --- stop latency ---
# Milliseconds from SIGTERM to the end of the program, the signal sent $2 seconds after start.
stop_ms() {
  local pid sent ended
  "$voranex" --headless "$1" > /dev/null 2>&1 < /dev/null &
  pid=$!
  sleep "$2"
  sent=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" || true
  ended=$(date +%s%N)
  echo $(( (ended - sent) / 1000000 ))
}
printf 'begin\r\ndo\r\nloop\r\n' > idle.scr
long_line huge.scr 2000000
: > idle.ms
: > huge.ms
for _ in $(seq "$runs"); do
  stop_ms idle.scr 0.3 >> idle.ms
  stop_ms huge.scr 0.3 >> huge.ms
done
echo
echo "SIGTERM to exit, median (most) of $runs"
printf '  %-36s %5d ms (%d)\n' "idle loop" "$(median < idle.ms)" "$(sort -g idle.ms | tail -1)"
printf '  %-36s %5d ms (%d)\n' "inside a line of 2,000,000 terms" "$(median < huge.ms)" "$(sort -g huge.ms | tail -1)"
