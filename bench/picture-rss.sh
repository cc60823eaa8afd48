#!/usr/bin/env bash
# Peak resident memory of voranex drawing a 640 x 480 8-bit picture as the desktop background,
# for the picture alone (308,278 bytes) and for the same picture at the start of sparse files
# of 1, 3 and 8 GiB (the space after the rows is a hole: it costs no disk). Beside each, the
# same run with a background colour only, the floor of what a desktop costs.
#   bench/picture-rss.sh [build/voranex]
set -euo pipefail
voranex=$(realpath "${1:-build/voranex}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# Headers, a grey ramp as palette, then rows of a diagonal pattern.
{
  printf BM; le32 308278; le32 0; le32 1078
  le32 40; le32 640; le32 480; le16 1; le16 8; le32 0; le32 307200; le32 2835; le32 2835; le32 0; le32 0
  for ((k = 0; k < 256; ++k)); do
    b=$(printf %02x $k); printf "\\x$b\\x$b\\x$b\\x00"
  done
} > picture.bmp
head -c 307200 /dev/urandom >> picture.bmp

script() {  # $1: the background statement
  printf 'begin\r\ninit gui 640 480 32\r\n%s\r\nexit gui\r\nsystem\r\n' "$1" > run.scr
}

peak() {  # peak RSS in KiB of one headless run of run.scr; fails when the run fails
  local out
  out=$( { /usr/bin/time -f '%M' "$voranex" --headless run.scr > /dev/null; } 2>&1 )
  echo "${out##*$'\n'}"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

measure() {  # $1: label; five runs, the median
  local runs=() i
  for ((i = 0; i < 5; ++i)); do runs+=("$(peak)"); done
  printf '%-34s %8s KiB\n' "$1" "$(printf '%s\n' "${runs[@]}" | median)"
}

echo "voranex: $voranex"
script 'set background color rgb 24 72 120'
measure "no picture"
cp picture.bmp big.bmp
script 'set background image "big.bmp"'
measure "picture, 308,278 bytes"
for gib in 1 3 8; do
  truncate -s "${gib}G" big.bmp
  measure "picture in a sparse ${gib} GiB file"
done
