#!/usr/bin/env bash
# The window front end in a real window under Xvfb, checked against headless runs of the same
# scripts: usage: run-window-tests.sh VORANEX SOURCE_DIR OUTPUT_DIR [text|keys|desktop|desktop_scaled|close|selection]...
# Exits 77 (skipped) when Xvfb or the tools are missing or the build has no window.
set -uo pipefail

voranex=$(realpath "$1")
source_dir=$(realpath "$2")
output_dir=$(realpath -m "$3")
shift 3
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(text keys desktop desktop_scaled close selection fullscreen)

skip() {
  echo "SKIPPED: $*"
  exit 77
}

for tool in xvfb-run xdotool import compare convert python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
"$voranex" --help | grep -q "not in this build" && skip "this build has no window front end"

# Everything below runs inside its own X server. Two servers started at the same moment may
# pick the same display number and one fails to start: then it is tried again.
if [ -z "${VORANEX_INSIDE_XVFB:-}" ]; then
  export VORANEX_INSIDE_XVFB
  VORANEX_INSIDE_XVFB=$(mktemp)
  for attempt in 1 2 3; do
    rm -f "$VORANEX_INSIDE_XVFB"
    timeout 240 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$voranex" "$source_dir" "$output_dir" "${cases[@]}"
    status=$?
    [ -e "$VORANEX_INSIDE_XVFB" ] && break
    echo "the X server did not start (attempt $attempt)"
    sleep "$attempt"
  done
  started=$([ -e "$VORANEX_INSIDE_XVFB" ] && echo yes)
  rm -f "$VORANEX_INSIDE_XVFB"
  [ -n "$started" ] || { echo "FAIL: xvfb-run could not start an X server"; exit 1; }
  exit "$status"
fi
touch "$VORANEX_INSIDE_XVFB"  # the X server is up

mkdir -p "$output_dir"
# Under the sanitizers: the display and D-Bus libraries behind SDL keep memory to the end of the
# program, which LeakSanitizer would report; memory errors still end a run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config  # no settings file of the user's
program=
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The number of pixels in which two pictures differ in a region (WxH+X+Y), after decoding.
differing_pixels() {
  local a=$1 b=$2 region=$3
  convert "$a" -crop "$region" +repage "$work/a.png" && convert "$b" -crop "$region" +repage "$work/b.png" &&
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 >/dev/null
}

# Waits up to ten seconds until the window shows the expected picture in the region; on a
# mismatch keeps the last screenshot beside the expected one in the output directory.
await_picture() {
  local window=$1 expected=$2 region=$3 name=$4 difference=unknown
  for _ in $(seq 50); do
    if import -window "$window" "$work/actual.png" 2>/dev/null; then
      difference=$(differing_pixels "$work/actual.png" "$expected" "$region")
      [ "$difference" = 0 ] && return 0
    fi
    sleep 0.2
  done
  cp "$expected" "$output_dir/$name-expected.png"
  cp "$work/actual.png" "$output_dir/$name-actual.png" 2>/dev/null
  fail "$name: the window differs from the headless picture in $difference pixels of $region;" \
    "see $output_dir/$name-actual.png and $output_dir/$name-expected.png"
  return 1
}

# Starts the program in a window in the current directory and sets `window` to its X window.
start_window() {
  timeout 60 "$voranex" --window "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  program=$!
  window=$(timeout 15 xdotool search --sync --name '^voranex' | head -n 1)
  if [ -z "$window" ]; then
    fail "no window appeared for $*: $(cat "$work/stderr.txt")"
    return 1
  fi
}

# Waits for the program to end; sets `status`.
await_exit() {
  wait "$program"
  status=$?
  program=
}

# Text: coloured lines, then a "sleep". The rows above the cursor's line (the cursor blinks)
# must match the headless screenshot; a key then ends the script through "system".
text_case() {
  local dir=$work/text
  mkdir -p "$dir" && cp "$source_dir/tests/window/text.scr" "$dir/" && cd "$dir" || return
  timeout 60 "$voranex" --headless --max-passes 200 --screenshot expected.png text.scr >/dev/null
  [ -f expected.png ] || { fail "text: the headless run wrote no screenshot"; return; }
  start_window --scale 1 text.scr || return
  await_picture "$window" expected.png 640x96+0+0 text
  xdotool key --window "$window" Return 2>/dev/null  # the window may be gone already
  await_exit
  [ "$status" = 0 ] || fail "text: exit status $status after Enter, expected 0: $(cat "$work/stderr.txt")"
  grep -q . "$work/stdout.txt" && fail "text: the window echoed the text screen to standard output"
}

# Keys: typed text, extended keys and Ctrl+letter reach the keyboard buffer as the BIOS puts
# them there (ASCII 0 and the scan code for extended keys), and Shift shows in the shift flags.
keys_case() {
  local dir=$work/keys
  mkdir -p "$dir" && cp "$source_dir/tests/window/keys.scr" "$dir/" && cd "$dir" || return
  start_window --scale 1 --text-dump keys.txt keys.scr || return
  sleep 0.5
  xdotool type --window "$window" 'aB'
  xdotool key --window "$window" Up F1 ctrl+a Home F10 Delete
  xdotool keydown --window "$window" Shift_L key --window "$window" x
  sleep 0.5
  xdotool keyup --window "$window" Shift_L key --window "$window" Escape 2>/dev/null  # may outlive the window
  await_exit
  [ "$status" = 0 ] || fail "keys: exit status $status after Esc, expected 0: $(cat "$work/stderr.txt")"
  # An extended key prints its ASCII 0 as a blank and its scan code as a character.
  printf '%s\n' '[a]' '[B]' '[ H]' '[ ;]' '[☺]' '[ G]' '[ D]' '[ S]' ' 2' '[X]' >expected.txt
  if ! head -n 10 keys.txt | diff expected.txt - >"$work/keys.diff"; then
    cp keys.txt "$output_dir/keys-actual.txt"
    cp expected.txt "$output_dir/keys-expected.txt"
    fail "keys: the keys typed differ from those expected: $(cat "$work/keys.diff")"
  fi
}

# Closing the window while the desktop runs ends the program with status 4, and the script
# copies are deleted as "system" deletes them.
close_case() {
  local dir=$work/close
  mkdir -p "$dir" && cp "$source_dir/examples/desktop.scr" "$dir/" && cd "$dir" || return
  echo "at 150 screenshot started.png" >started.replay
  timeout 60 "$voranex" --headless --max-passes 160 --input started.replay desktop.scr >/dev/null
  [ -f started.png ] || { fail "close: the headless run wrote no screenshot"; return; }
  start_window --scale 1 desktop.scr || return
  await_picture "$window" started.png 300x150+20+20 close-started || return  # the about window
  [ -n "$(ls temp 2>/dev/null)" ] || fail "close: no script copy while the script runs"
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
  [ "$status" = 4 ] || fail "close: exit status $status after the window was closed, expected 4"
  [ -z "$(ls temp 2>/dev/null)" ] || fail "close: the script copies were left in temp: $(ls temp)"
}

# The front end chosen: by default the window when a display is there, headless when asked,
# and --window without a display is a usage error.
selection_case() {
  local dir=$work/selection
  mkdir -p "$dir" && cp "$source_dir/tests/window/text.scr" "$dir/" && cd "$dir" || return
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$voranex" --window text.scr >/dev/null 2>stderr.txt
  status=$?
  [ "$status" = 2 ] || fail "selection: --window without a display gave status $status, expected 2"
  grep -q "cannot open a window" stderr.txt || fail "selection: no message for --window without a display"
  timeout 60 "$voranex" --headless --max-passes 200 text.scr >stdout.txt
  grep -q "green on black" stdout.txt || fail "selection: --headless did not echo the text screen"
  timeout 60 "$voranex" text.scr >"$work/stdout.txt" 2>"$work/stderr.txt" &
  program=$!
  window=$(timeout 15 xdotool search --sync --name '^voranex' | head -n 1)
  [ -n "$window" ] || { fail "selection: no window by default with a display"; return; }
  xdotool key --window "$window" Return 2>/dev/null
  await_exit
  [ "$status" = 0 ] || fail "selection: exit status $status by default, expected 0"
}

# Desktop: the demonstration's "count me" button is clicked; the counter window must then show
# what the headless replay of the same click shows; "quit" ends the program with status 0.
# At scale 2 the window shows every pixel as 2 x 2 and takes the clicks at twice the position.
desktop_at_scale() {
  local scale=$1 name=desktop-x$1
  local dir=$work/$name
  mkdir -p "$dir" && cp "$source_dir/examples/desktop.scr" "$dir/" && cd "$dir" || return
  printf '%s\n' "at 150 screenshot before.png" "at 200 mouse 80 250 1" "at 205 mouse 80 250 0" \
    "at 400 screenshot after.png" >clicks.replay
  timeout 60 "$voranex" --headless --max-passes 420 --input clicks.replay desktop.scr >/dev/null
  [ -f before.png ] && [ -f after.png ] || { fail "$name: the headless run wrote no screenshots"; return; }
  local counter=290x100+25+275  # the counter window's client area below its buttons
  [ "$(differing_pixels before.png after.png "$counter")" != 0 ] ||
    { fail "$name: the click changes nothing headless"; return; }
  local picture
  for picture in before after; do convert "$picture.png" -scale "$((scale * 100))%" "$picture.png"; done
  local region=$((290 * scale))x$((100 * scale))+$((25 * scale))+$((275 * scale))
  start_window --scale "$scale" desktop.scr || return
  await_picture "$window" before.png "$region" "$name-before" || return
  xdotool mousemove --window "$window" $((80 * scale)) $((250 * scale)) click 1
  await_picture "$window" after.png "$region" "$name-after"
  xdotool mousemove --window "$window" $((230 * scale)) $((250 * scale)) click 1 2>/dev/null  # may close it
  await_exit
  [ "$status" = 0 ] || fail "$name: exit status $status after quit, expected 0: $(cat "$work/stderr.txt")"
}

# Full screen: with --fullscreen the window covers the whole screen at once (a window manager
# carries the request out), and Alt+Enter gives it back the picture's size.
fullscreen_case() {
  command -v openbox >/dev/null || { echo "SKIPPED: fullscreen: openbox is not installed"; return; }
  local dir=$work/fullscreen
  mkdir -p "$dir" && cp "$source_dir/tests/window/text.scr" "$dir/" && cd "$dir" || return
  openbox >/dev/null 2>&1 &
  local wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  await_size() {
    local expected=$1 size=
    for _ in $(seq 50); do
      size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p')
      [ "$size" = "$expected" ] && return 0
      sleep 0.1
    done
    fail "fullscreen: the window is $size, expected $expected"
    return 1
  }
  if start_window --fullscreen --scale 1 text.scr; then
    await_size 1280x1024 && xdotool key --window "$window" alt+Return && await_size 640x400
    xdotool key --window "$window" Return 2>/dev/null
    await_exit
    [ "$status" = 0 ] || fail "fullscreen: exit status $status after Enter, expected 0"
  fi
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
}

desktop_case() { desktop_at_scale 1; }
desktop_scaled_case() { desktop_at_scale 2; }

for c in "${cases[@]}"; do
  echo "== $c"
  if declare -F "${c}_case" >/dev/null; then "${c}_case"; else fail "no test case $c"; fi
  if [ -n "${program:-}" ]; then
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=
  fi
done
[ "$failures" = 0 ] && echo "all window tests passed"
exit $((failures > 0))
