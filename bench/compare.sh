#!/usr/bin/env bash
# Two builds of voranex side by side on the interpreter workloads (alternating runs, medians,
# callgrind instructions per line), with the speed of NEW over OLD. Each of OLD and NEW is a
# voranex executable or a git revision, which is built (Release) once under build-rev/.
# Usage: bench/compare.sh OLD NEW [--quick] [--rounds R] [--no-callgrind] [--only NAME,...]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: bench/compare.sh OLD NEW [interpreter.py options]" >&2; exit 2; }

binary_of() {
  if [ -f "$1" ] && [ -x "$1" ]; then realpath "$1"; return; fi
  local rev
  rev=$(git rev-parse --verify --quiet "$1^{commit}") || { echo "compare.sh: $1 is neither a voranex executable nor a git revision" >&2; exit 2; }
  local dir=build-rev/$rev
  if [ ! -x "$dir/build/voranex" ]; then
    rm -rf "$dir" && git worktree prune
    git worktree add --detach "$dir" "$rev" >/dev/null 2>&1
    cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORANEX_TESTS=OFF >/dev/null
    cmake --build "$dir/build" -j "$(nproc)" --target voranex >/dev/null
  fi
  realpath "$dir/build/voranex"
}

old=$(binary_of "$1")
new=$(binary_of "$2")
shift 2
exec bench/interpreter.py --compare "$old" "$new" "$@"
