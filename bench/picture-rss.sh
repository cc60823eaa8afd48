#!/usr/bin/env bash
# Peak resident memory of voranex drawing a 640 x 480 8-bit picture as the desktop background
# of a 640 x 480 x 32 screen, headless: the picture alone (308,278 bytes), then the same picture
# at the start of sparse files of 1, 3 and 8 GiB (the space after its rows is a hole: it costs
# no disk). First the same run with a background colour only, the floor of what a desktop
# costs. Median of five runs each, from /usr/bin/time's maximum resident set size; each large
# file's screen is checked against the small file's.
#   bench/picture-rss.sh [build/voranex [GiB ...]]     (sizes 1 3 8 by default)
set -euo pipefail
voranex=$(realpath "${1:-build/voranex}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 3 8)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# Headers, a grey ramp as palette, then rows of that ramp: grey stripes.
{
  printf BM; le32 308278; le32 0; le32 1078
  le32 40; le32 640; le32 480; le16 1; le16 8; le32 0; le32 307200; le32 2835; le32 2835; le32 0; le32 0
  for ((k = 0; k < 256; ++k)); do
    b=$(printf %02x $k); printf "\\x$b\\x$b\\x$b\\x00"
  done
} > picture.bmp
for ((k = 0; k < 640; ++k)); do printf "\\x$(printf %02x $((k & 255)))"; done > row.bin
for ((y = 0; y < 480; ++y)); do cat row.bin; done >> picture.bmp

script() {  # $1: the background statement; the desktop stays until the passes run out
  printf 'begin\r\ninit gui 640 480 32\r\n%s\r\ndo\r\nloop\r\n' "$1" > run.scr
}
echo "at 10 screenshot shot.png" > shot.replay

peak() {  # peak RSS in KiB of one headless run of run.scr, which leaves its screen in shot.png
  local out
  out=$( { /usr/bin/time -f '%M' "$voranex" --headless --max-passes 20 --input shot.replay run.scr > /dev/null; } 2>&1 )
  echo "${out##*$'\n'}"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

measure() {  # $1: label, $2: where its screen is kept; five runs, the median
  local runs=() i
  for ((i = 0; i < 5; ++i)); do runs+=("$(peak)"); done
  mv shot.png "$2"
  local drawn=""
  if [ "$2" = small.png ]; then
    cmp -s colour.png small.png && drawn="NOTHING DRAWN" || drawn="the picture is drawn"
  elif [ -f small.png ]; then
    cmp -s small.png "$2" && drawn="same screen as the picture alone" || drawn="SCREEN DIFFERS"
  fi
  printf '%-36s %9s KiB  %s\n' "$1" "$(printf '%s\n' "${runs[@]}" | median)" "$drawn"
}

echo "voranex: $voranex"
script 'set background color rgb 24 72 120'
measure "no picture" colour.png
cp picture.bmp big.bmp
script 'set background image "big.bmp"'
measure "picture, 308,278 bytes" small.png
for gib in "${sizes[@]}"; do
  truncate -s "${gib}G" big.bmp
  measure "picture in a sparse ${gib} GiB file" "big$gib.png"
done
