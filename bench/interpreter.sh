#!/usr/bin/env bash
# Interpreter throughput: nested "for" loops around an integer assignment, run headless by
# VORANEX and, in the same run, the same loops in yabasic (a bytecode interpreter) and in
# bwbasic (a line interpreter). Prints executed lines per second for each and the ratios.
# Usage: bench/interpreter.sh [path/to/voranex]
set -euo pipefail
voranex=$(realpath "${1:-build/voranex}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

outer=2001   # the body of "for i% = 1 to 2001" runs for 2 to 2001: 2000 times
inner=1001
bw_outer=201 # bwbasic is slow: a tenth of the work, rated per line all the same

# Lines the script executes: every "for" line run (including the one that ends its loop),
# every body line and "next", and "system".
lines_for() { echo $(( $1 + ($1 - 1) * (3 * ($2 - 1) + 2) + 1 )); }

cat > loops.scr <<SCR
begin
for i% = 1 to $outer
for j% = 1 to $inner
x% = x% + 1
next
next
system
SCR
cat > loops.yab <<YAB
for i = 1 to $((outer - 1))
  for j = 1 to $((inner - 1))
    x = x + 1
  next j
next i
YAB
printf '10 FOR I = 1 TO %d\n20 FOR J = 1 TO %d\n30 X = X + 1\n40 NEXT J\n50 NEXT I\n60 SYSTEM\n' \
  $((bw_outer - 1)) $((inner - 1)) > loops.bas

# Best of five wall-clock runs, in seconds.
best_of() {
  local best=""
  for _ in 1 2 3 4 5; do
    local start end t
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 < /dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

n=$(lines_for $outer $inner)
n_bw=$(lines_for $bw_outer $inner)
t_vx=$(best_of "$voranex" --headless loops.scr)
t_vx_plain=$(best_of "$voranex" --headless --no-line-cache loops.scr)
t_yab=$(best_of yabasic loops.yab)
t_bw=$(best_of bwbasic loops.bas)

rate() { echo "$1 / $2" | bc -l; }
r_vx=$(rate "$n" "$t_vx"); r_plain=$(rate "$n" "$t_vx_plain")
r_yab=$(rate "$n" "$t_yab"); r_bw=$(rate "$n_bw" "$t_bw")
printf 'interpreter throughput, nested for loops (%d lines; bwbasic %d lines), best of 5\n' "$n" "$n_bw"
printf '  %-28s %8.3f s  %12.0f lines/s\n' "voranex" "$t_vx" "$r_vx"
printf '  %-28s %8.3f s  %12.0f lines/s\n' "voranex --no-line-cache" "$t_vx_plain" "$r_plain"
printf '  %-28s %8.3f s  %12.0f lines/s\n' "yabasic" "$t_yab" "$r_yab"
printf '  %-28s %8.3f s  %12.0f lines/s\n' "bwbasic" "$t_bw" "$r_bw"
printf '  voranex / yabasic: %.2fx   voranex / bwbasic: %.1fx\n' "$(echo "$r_vx / $r_yab" | bc -l)" "$(echo "$r_vx / $r_bw" | bc -l)"
