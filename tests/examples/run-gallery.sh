#!/usr/bin/env bash
# The examples as a visitor meets them: --check finds nothing in any of them, and each program
# of the gallery, run headless with its replay (examples/NAME.replay: presses, keys, pictures)
# in a copy of the examples folder (they name their files from there), comes to its own end
# (status 0) with nothing for --warn to say.
#   run-gallery.sh VORANEX EXAMPLES_DIR
set -uo pipefail
voranex=$(realpath "$1")
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples" "$work/examples"
cd "$work/examples" || exit 1
failed=0

if ! "$voranex" --check ./*.scr 2>"$work/check.txt"; then
  echo "FAIL: --check found something in the examples:"
  cat "$work/check.txt"
  failed=1
fi

for name in clock paint slideshow calculator adventure lights bakery typist; do
  if [ ! -f "$name.replay" ]; then
    echo "FAIL: $name: no $name.replay"
    failed=1
    continue
  fi
  "$voranex" --headless --warn --max-passes 40000 --input "$name.replay" "$name.scr" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $name ended with status $status (its replay should bring it to its end):"
    cat "$work/$name.err"
    failed=1
  elif [ -s "$work/$name.err" ]; then
    echo "FAIL: $name: --warn found something:"
    cat "$work/$name.err"
    failed=1
  else
    echo "ok: $name"
  fi
done
exit $failed
