#!/usr/bin/env bash
# Start-up cost: a text script that prints one line and ends, run headless by voranex, and in the
# same hyperfine run the same program in yabasic and Lua 5.4 (process start to exit; medians).
# Usage: bench/startup.sh [path/to/voranex ...]   (several builds are measured side by side)
set -euo pipefail
[ $# -gt 0 ] || set -- build/voranex
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commands=()
for v in "$@"; do commands+=("$(realpath "$v") --headless hello.scr"); done
cd "$work"
printf 'begin\nprint "hello"\nsystem\n' > hello.scr
printf 'print "hello"\n' > hello.yab
printf 'print("hello")\n' > hello.lua
hyperfine -N --style none --warmup 20 --runs 200 --export-json times.json \
  "${commands[@]}" "yabasic hello.yab" "lua5.4 hello.lua" > hyperfine.log 2>&1 || { cat hyperfine.log >&2; exit 1; }
python3 - times.json <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print("start-up, a text script that prints one line (hyperfine, 200 runs, medians):")
for r in results:
    print(f"  {r['median'] * 1000:6.2f} ms  {r['command']}")
PY
