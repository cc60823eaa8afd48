#!/bin/bash
# Ctrl+C in the terminal debugger: a run that goes on is paused at its next line, and the
# commands after the pause are read there; a second interrupt once nothing stops ends the run.
#   tests/debug/interrupt.sh VORANEX
voranex=$1
set -m  # a job of its own: a shell without job control starts background jobs ignoring SIGINT
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'begin\ndo\n  n%% = n%% + 1\nloop\n' >main.scr
printf 'continue\nprint n%%\ndetach\n' >commands
"$voranex" --headless --debug main.scr <commands >out.txt 2>err.txt &
program=$!
# Waits up to 60 s for a line of standard error.
await() {
  for _ in $(seq 600); do
    grep -q "$1" err.txt && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  echo "FAIL: no \"$1\" on standard error:"; cat err.txt; kill "$program" 2>/dev/null; exit 1
}
await '^(debug) continue$'
kill -INT "$program"
await '^(debug) detach$'
grep -q '^paused: main.scr:[234] (script 1): ' err.txt || { echo "FAIL: no pause:"; cat err.txt; exit 1; }
sed -n '/^(debug) print/{n;p;}' err.txt | grep -qE '^-?[0-9]+$' || { echo "FAIL: print after the pause:"; cat err.txt; exit 1; }
kill -INT "$program"
wait "$program"
status=$?
[ "$status" = 4 ] || { echo "FAIL: status $status after the second interrupt, expected 4"; cat err.txt; exit 1; }
[ -z "$(find temp -type f 2>/dev/null)" ] || { echo "FAIL: copies left in temp"; exit 1; }
echo "ok"
