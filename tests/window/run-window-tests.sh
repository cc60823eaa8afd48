#!/usr/bin/env bash
# The window front end in a real window under Xvfb with a window manager (openbox), checked
# against headless runs of the same scripts:
#   usage: run-window-tests.sh VORANEX SOURCE_DIR OUTPUT_DIR [CASE]...
# with the cases below (all of them by default). Exits 77 (skipped) when Xvfb or the tools are
# missing or the build has no window. Each case has a time limit of its own; a case that fails
# shows the standard error of the last program it ran in a window.
set -uo pipefail

voranex=$(realpath "$1")
source_dir=$(realpath "$2")
output_dir=$(realpath -m "$3")
shift 3
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(text keys desktop desktop_scaled close selection endings stop_keys capture record
  paste copy watch fullscreen fullscreen_start screenshot noise unmapped keyboard contrast_zoom debug)
case_seconds=${VORANEX_CASE_SECONDS:-150}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

for tool in Xvfb xdotool xprop import compare convert identify python3 openbox xclip setxkbmap; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
"$voranex" --help | grep -q "not in this build" && skip "this build has no window front end"

mkdir -p "$output_dir"
# Under the sanitizers: the display and D-Bus libraries behind SDL keep memory to the end of the
# program, which LeakSanitizer would report; memory errors still end a run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/voranex-window-tests.XXXXXX")
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache  # nothing of the user's home read or left
server=
manager=
program=
runner=
# The processes a process started, and theirs, before it.
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill -9 "$1" 2>/dev/null
}
end_all() {
  [ -n "$runner" ] && kill_tree "$runner"
  [ -n "$program" ] && kill_tree "$program"
  [ -n "$manager" ] && { kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null; }
  [ -n "$server" ] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
  rm -rf "$work"
}
trap end_all EXIT

failures=0
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr.txt" ] && echo "  the last window's standard error: $(tail -n 3 "$work/stderr.txt")"
  failures=$((failures + 1))
}

# Waits up to `seconds` for a command to succeed.
await() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# An X server of its own: Xvfb takes the first free display number itself and says which, so
# that runs at the same time on one machine never meet. It is not reset when its last client
# leaves (as after each check that it answers), which would refuse the next client meanwhile.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
if ! await 60 grep -q . "$work/display"; then
  echo "FAIL: the X server did not start: $(tail -n 5 "$work/xvfb.log")"
  exit 1
fi
export DISPLAY=:$(cat "$work/display")
answers() { xprop -root -len 0 WM_NAME >/dev/null 2>&1; }
if ! await 60 answers; then
  echo "FAIL: the X server on $DISPLAY does not answer: $(tail -n 5 "$work/xvfb.log")"
  exit 1
fi

# A window manager, for full screen and for closing windows as a user does; it is running once
# it has named itself on the root window. The X server's own keys (Ctrl+Alt+F1 to F12 switch
# consoles, Ctrl+Alt+Backspace ends it) are let through to the windows, as on a desktop that
# does not keep them.
manager_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  kill -0 "$manager" 2>/dev/null && [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1
}
manager_starting() { kill -0 "$manager" 2>/dev/null && ! manager_running; }
# A start that fails (openbox that could not open the display) is tried again, within a minute
# in all, each time once the display answers.
start_manager() {
  local attempt=0 deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    attempt=$((attempt + 1))
    await 30 answers || break
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    await 60 eval '! manager_starting'
    manager_running && return 0
    echo "the window manager did not start (attempt $attempt): $(tail -n 5 "$work/openbox.log")"
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    sleep 0.5  # a moment before the next attempt
  done
  echo "FAIL: the window manager did not start within a minute"
  exit 1
}
start_manager
setxkbmap -option srvrkeys:none

# The number of pixels in which two pictures differ in a region (WxH+X+Y), after decoding.
differing_pixels() {
  local a=$1 b=$2 region=$3
  convert "$a" -crop "$region" +repage "$work/a.png" && convert "$b" -crop "$region" +repage "$work/b.png" &&
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 >/dev/null
}

# The number of pixels in which two whole pictures differ; "size" when their sizes differ.
whole_difference() {
  [ "$(identify -format %wx%h "$1")" = "$(identify -format %wx%h "$2")" ] || { echo size; return; }
  compare -metric AE "$1" "$2" null: 2>&1 >/dev/null
}

# Waits up to ten seconds until the window shows the expected picture in the region; on a
# mismatch keeps the last screenshot beside the expected one in the output directory.
await_picture() {
  local window=$1 expected=$2 region=$3 name=$4 difference=unknown
  for _ in $(seq 50); do
    if timeout 5 import -window "$window" "$work/actual.png" 2>/dev/null; then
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

# Waits up to ten seconds for the window's title to hold the text.
await_title() {
  local window=$1 text=$2 name=$3 title=
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ "$title" == *"$text"* ]] && return 0
    sleep 0.2
  done
  fail "$name: the title \"$title\" does not say \"$text\"; standard error: $(tail -n 5 "$work/stderr.txt")"
  return 1
}

# Waits up to ten seconds for the window's size (WIDTHxHEIGHT).
await_size() {
  local window=$1 size=$2 name=$3 shown=
  for _ in $(seq 50); do
    shown=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
    [ "$shown" = "$size" ] && return 0
    sleep 0.2
  done
  fail "$name: the window is $shown, not $size; standard error: $(tail -n 5 "$work/stderr.txt")"
  return 1
}

# True when the window manager manages the window (and has mapped it).
managed() {
  local id
  id=$(printf '0x%x' "$1")
  xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -q -w -i "$id" &&
    xdotool search --onlyvisible --name '^voranex' 2>/dev/null | grep -q -x "$1"
}

# True when the window has the keyboard focus: keys typed then reach it as a user's do.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Sets `window` to the program's window once it is mapped, managed and has the keyboard focus
# (the window manager gives it to a new window): up to 30 s, for a loaded machine.
await_window() {
  local deadline=$((SECONDS + 30))
  window=
  while [ $SECONDS -lt $deadline ] && kill -0 "$program" 2>/dev/null; do
    window=$(xdotool search --name '^voranex' 2>/dev/null | head -n 1)
    [ -n "$window" ] && managed "$window" && focused "$window" && return 0
    sleep 0.1
  done
  if [ -n "$window" ] && managed "$window"; then
    fail "the window for $1 was shown but never got the keyboard focus"
  else
    fail "no window was shown for $1"
  fi
  window=
  return 1
}

# The pointer waits in a corner, away from the windows: the desktop's own cursor stays where
# the desktop puts it, as in the headless runs, also in a window that opens where the last one
# was clicked.
pointer_aside() { xdotool mousemove 1919 1199; }

# Starts the program in a window in the current directory and sets `window` to its X window.
start_window() {
  pointer_aside
  timeout -k 5 60 "$voranex" --window "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  program=$!
  await_window "$*"
}

# Waits for the program to end; sets `status`. A key that closed the window may have ended
# xdotool between its press and its release, and a key the X server thinks held would repeat
# into the next window: every key the cases close windows with is let go.
await_exit() {
  wait "$program"
  status=$?
  program=
  xdotool keyup Return space Escape x Pause Control_L Alt_L Shift_L 2>/dev/null
}

# Waits up to 30 s until what --speak-lines said on standard output holds the text, its lines
# joined and blanks left out: a line the script prints is said as it grows, in pieces.
await_said() {
  local text=${1// /}
  await 30 eval 'tr -d "\n " <"$work/stdout.txt" | grep -q -F -- "$text"'
}

# True while the program runs, after a moment to end in.
still_running() {
  sleep 0.5
  kill -0 "$program" 2>/dev/null
}

# Puts a case's files into its own directory and goes there.
case_dir() {
  local dir=$work/$1
  shift
  mkdir -p "$dir" && cd "$dir" || return 1
  local file
  for file in "$@"; do cp "$source_dir/$file" . || return 1; done
}

# Text: coloured lines, then a "sleep". The rows above the cursor's line (the cursor blinks)
# must match the headless screenshot; a key ends the script through "system", and the window
# stays with the ending in its title until the next key.
text_case() {
  case_dir text tests/window/text.scr || return
  timeout -k 5 60 "$voranex" --headless --max-passes 200 --screenshot expected.png text.scr >/dev/null
  [ -f expected.png ] || { fail "text: the headless run wrote no screenshot"; return; }
  start_window --scale 1 text.scr || return
  await_picture "$window" expected.png 640x96+0+0 text
  xdotool key --window "$window" Return
  await_title "$window" "TEXT.SCR - ended (status 0), a key or a click closes the window" text
  still_running || fail "text: the window closed at the end of the run"
  await_picture "$window" expected.png 640x96+0+0 text-ended
  xdotool key --window "$window" space 2>/dev/null  # the window may be gone already
  await_exit
  [ "$status" = 0 ] || fail "text: exit status $status after the ending, expected 0: $(cat "$work/stderr.txt")"
  grep -q . "$work/stdout.txt" && fail "text: the window echoed the text screen to standard output"
}

# Keys: typed text, extended keys and Ctrl+letter reach the keyboard buffer as the BIOS puts
# them there (ASCII 0 and the scan code for extended keys), and Shift shows in the shift flags.
keys_case() {
  case_dir keys tests/window/keys.scr || return
  start_window --scale 1 --exit --speak-lines --text-dump keys.txt keys.scr || return
  xdotool type --window "$window" 'aB'
  xdotool key --window "$window" Up F1 ctrl+a Home F10 Delete
  xdotool keydown --window "$window" Shift_L key --window "$window" x
  # Shift is let go once the script has read the shift flags and shown the key.
  await_said "[X]" || fail "keys: the script did not show Shift+x: $(cat "$work/stdout.txt")"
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
# copies are deleted as "system" deletes them; so does a window destroyed from outside.
close_case() {
  case_dir close examples/desktop.scr || return
  echo "at 150 screenshot started.png" >started.replay
  timeout -k 5 60 "$voranex" --headless --max-passes 160 --input started.replay desktop.scr >/dev/null
  [ -f started.png ] || { fail "close: the headless run wrote no screenshot"; return; }
  start_window --scale 1 desktop.scr || return
  await_picture "$window" started.png 300x150+20+20 close-started || return  # the about window
  [ -n "$(ls temp 2>/dev/null)" ] || fail "close: no script copy while the script runs"
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
  [ "$status" = 4 ] || fail "close: exit status $status after the window was closed, expected 4"
  [ -z "$(ls temp 2>/dev/null)" ] || fail "close: the script copies were left in temp: $(ls temp)"

  # Destroyed by another client, with no word to the program: a stop as well, and no X error.
  start_window --scale 1 desktop.scr || return
  await_picture "$window" started.png 300x150+20+20 close-destroyed || return
  xdotool windowclose "$window"
  await_exit
  [ "$status" = 4 ] || fail "close: exit status $status after the window was destroyed, expected 4"
  [ -z "$(ls temp 2>/dev/null)" ] || fail "close: the copies were left in temp after the window was destroyed: $(ls temp)"
  [ -s "$work/stderr.txt" ] && fail "close: the destroyed window wrote to standard error: $(cat "$work/stderr.txt")"
}

# The debugger in the window: stopped at a breakpoint, the window still shows the desktop as
# it is (it repaints while a command is awaited), and closing it ends the run with status 4,
# the copies deleted.
debug_case() {
  case_dir debug examples/desktop.scr || return
  echo "at 150 screenshot started.png" >started.replay
  timeout -k 5 60 "$voranex" --headless --max-passes 160 --input started.replay desktop.scr >/dev/null
  [ -f started.png ] || { fail "debug: the headless run wrote no screenshot"; return; }
  mkfifo commands || return
  # The commands stay open behind the last one, so that the debugger waits for more.
  (printf 'break desktop.scr:44\nhits 1 150\ncontinue\n'; sleep 60) >commands &
  timeout -k 5 60 "$voranex" --window --scale 1 --debug desktop.scr <commands >"$work/stdout.txt" 2>"$work/stderr.txt" &
  program=$!
  await_window debug || return
  await 30 grep -q '^breakpoint 1: desktop.scr:44' "$work/stderr.txt" ||
    { fail "debug: no stop at the breakpoint: $(tail -n 5 "$work/stderr.txt")"; return; }
  await_picture "$window" started.png 300x150+20+20 debug-stopped || return
  still_running || { fail "debug: the run did not wait at the breakpoint"; return; }
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
  [ "$status" = 4 ] || fail "debug: exit status $status after the window was closed at a stop, expected 4"
  [ -z "$(ls temp 2>/dev/null)" ] || fail "debug: the script copies were left in temp: $(ls temp)"
}

# The front end chosen: by default the window when a display is there, headless when asked,
# and --window without a display is a usage error.
selection_case() {
  case_dir selection tests/window/text.scr || return
  env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 5 60 "$voranex" --window text.scr >/dev/null 2>stderr.txt
  status=$?
  [ "$status" = 2 ] || fail "selection: --window without a display gave status $status, expected 2"
  grep -q "cannot open a window" stderr.txt || fail "selection: no message for --window without a display"
  timeout -k 5 60 "$voranex" --headless --max-passes 200 text.scr >stdout.txt
  grep -q "green on black" stdout.txt || fail "selection: --headless did not echo the text screen"
  timeout -k 5 60 "$voranex" --exit text.scr >"$work/stdout.txt" 2>"$work/stderr.txt" &
  program=$!
  await_window "selection: the default front end, with a display" || return
  xdotool key --window "$window" Return 2>/dev/null
  await_exit
  [ "$status" = 0 ] || fail "selection: exit status $status by default, expected 0: $(cat "$work/stderr.txt")"
}

# The replay of a click on the demonstration's "count me" button, with screenshots before it
# (the pointer in the middle, then over the button) and after it, and one at every pass of
# those given.
headless_click() {
  local passes=${1:-}
  {
    echo "at 150 screenshot before.png"
    echo "at 170 mouse 80 250 0"
    echo "at 190 screenshot ready.png"
    echo "at 200 mouse 80 250 1"
    echo "at 205 mouse 80 250 0"
    echo "at 400 screenshot after.png"
    for pass in $passes; do echo "at $pass screenshot pass-$pass.png"; done
  } >clicks.replay
  timeout -k 5 60 "$voranex" --headless --max-passes 420 --input clicks.replay desktop.scr >/dev/null
  [ -f before.png ] && [ -f after.png ] || { fail "$name: the headless run wrote no screenshots"; return 1; }
}

# Desktop: the demonstration's "count me" button is clicked; the counter window must then show
# what the headless replay of the same click shows; "quit" ends the program with status 0.
# At scale 2 the window shows every pixel as 2 x 2 and takes the clicks at twice the position.
desktop_at_scale() {
  local scale=$1 name=desktop-x$1
  case_dir "$name" examples/desktop.scr || return
  headless_click || return
  local counter=290x100+25+275  # the counter window's client area below its buttons
  [ "$(differing_pixels before.png after.png "$counter")" != 0 ] ||
    { fail "$name: the click changes nothing headless"; return; }
  local picture
  for picture in before after; do convert "$picture.png" -scale "$((scale * 100))%" "$picture.png"; done
  local region=$((290 * scale))x$((100 * scale))+$((25 * scale))+$((275 * scale))
  start_window --scale "$scale" --exit desktop.scr || return
  await_picture "$window" before.png "$region" "$name-before" || return
  xdotool mousemove --window "$window" $((80 * scale)) $((250 * scale)) click 1
  await_picture "$window" after.png "$region" "$name-after"
  xdotool mousemove --window "$window" $((230 * scale)) $((250 * scale)) click 1 2>/dev/null  # may close it
  await_exit
  [ "$status" = 0 ] || fail "$name: exit status $status after quit, expected 0: $(cat "$work/stderr.txt")"
}

# The demonstration driven to its end with the keyboard only (--mouse-keys): Tab takes the
# pointer from stop to stop (the top window's title bar, then its buttons), Enter clicks, and
# the counter then shows what the headless replay of a click shows; Tab on to "quit" and Space
# end the program with status 0. --speak-lines says each step on standard output.
keyboard_case() {
  local name=keyboard
  case_dir keyboard examples/desktop.scr || return
  headless_click || return
  local counter=290x100+25+275  # the counter window's client area below its buttons
  start_window --scale 1 --exit --mouse-keys --speak-lines desktop.scr || return
  await_picture "$window" before.png "$counter" keyboard-before || return
  xdotool key --window "$window" Tab Tab
  await 10 grep -q "^\* pointer on button: count me, in clicks$" "$work/stdout.txt" ||
    fail "keyboard: Tab did not bring the pointer onto \"count me\": $(cat "$work/stdout.txt")"
  xdotool key --window "$window" Return
  await_picture "$window" after.png "$counter" keyboard-after
  grep -q "^\* button pressed: count me$" "$work/stdout.txt" || fail "keyboard: the press was not said"
  xdotool key --window "$window" Tab
  await 10 grep -q "^\* pointer on button: quit, in clicks$" "$work/stdout.txt" ||
    fail "keyboard: Tab did not go on to \"quit\""
  xdotool key --window "$window" space 2>/dev/null  # may close the window
  await_exit
  [ "$status" = 0 ] || fail "keyboard: exit status $status after quit, expected 0: $(cat "$work/stderr.txt")"
  grep -q "^\* ended (status 0)$" "$work/stdout.txt" || fail "keyboard: the end was not said: $(cat "$work/stdout.txt")"
  # The window echoes nothing, so the text screen's new lines are said as they are.
  grep -q "^goodbye from the desktop$" "$work/stdout.txt" || fail "keyboard: the text screen's last line was not said"
}

# Ctrl+F8 shows the screen in high contrast and back, and the emulated screen is not changed
# (Ctrl+F5 saves it as the headless run shows it); Ctrl+Plus zooms in by a whole scale (the
# window grows, up to the screen), Ctrl+0 back.
contrast_zoom_case() {
  case_dir contrast-zoom examples/desktop.scr || return
  headless_click || return
  start_window --scale 1 --capture-dir shots --speak-lines desktop.scr || return
  await_picture "$window" before.png 640x480+0+0 contrast-before || return
  xdotool key --window "$window" ctrl+F8
  await_title "$window" "high contrast on" contrast
  grep -q "^\\* high contrast on$" "$work/stdout.txt" || fail "contrast: the window's note was not said"
  contrasted() {
    timeout 5 import -window "$window" "$work/contrast.png" 2>/dev/null &&
      [ "$(differing_pixels "$work/contrast.png" before.png 640x480+0+0)" -gt 100000 ]
  }
  await 10 contrasted || fail "contrast: the window shows the screen as it was"
  cp "$work/contrast.png" "$output_dir/contrast.png"
  xdotool key --window "$window" ctrl+F5
  await_title "$window" "saved desktop-0001.png" contrast
  [ "$(whole_difference shots/desktop-0001.png before.png)" = 0 ] ||
    fail "contrast: the emulated screen was changed"
  xdotool key --window "$window" ctrl+F8
  await_picture "$window" before.png 640x480+0+0 contrast-off
  xdotool key --window "$window" ctrl+equal
  await_size "$window" 1280x960 zoom
  xdotool key --window "$window" ctrl+equal
  await_size "$window" 1904x1136 zoom-screen  # the screen less the room for the window's frame
  xdotool key --window "$window" ctrl+0
  await_size "$window" 640x480 zoom-back
  await_picture "$window" before.png 640x480+0+0 zoom-back
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
}

# Full screen: with --fullscreen the window covers the whole screen at once (the window manager
# carries the request out), and Alt+Enter gives it back the picture's size.
fullscreen_start_case() {
  case_dir fullscreen-start tests/window/text.scr || return
  start_window --fullscreen --scale 1 --exit text.scr || return
  await_size "$window" 1920x1200 fullscreen-start && xdotool key --window "$window" alt+Return &&
    await_size "$window" 640x400 fullscreen-start
  xdotool key --window "$window" Return 2>/dev/null
  await_exit
  [ "$status" = 0 ] || fail "fullscreen: exit status $status after Enter, expected 0"
}

desktop_case() { desktop_at_scale 1; }
desktop_scaled_case() { desktop_at_scale 2; }

# Each way the program ends by itself leaves the window open on its last screen, with how it
# ended in the title, until a key, a click or the close button; the exit status is the
# program's; the screenshot key writes the screen the run left. A failed first load waits for
# its key itself, and that key closes the window. With --exit the window closes as the run ends.
endings_case() {
  case_dir endings || return
  printf 'begin\nprint "the last script ends"\nend\n' >left.scr
  printf 'begin\nprint "about to fail"\nx%% = 40000\n' >fatal.scr
  printf 'begin\nprint "done"\nsystem\n' >system.scr
  timeout -k 5 60 "$voranex" --headless --screenshot fatal-expected.png fatal.scr >/dev/null 2>&1

  start_window --scale 1 left.scr || return
  await_title "$window" "LEFT.SCR - ended, no script left running (status 0), a key or a click closes the window" \
    endings-left
  xdotool mousemove --window "$window" 100 100 click 1
  await_exit
  [ "$status" = 0 ] || fail "endings: exit status $status after the last script ended, expected 0"

  start_window --scale 1 fatal.scr || return
  await_title "$window" "FATAL.SCR - fatal error: Overflow in FATAL.SCR line 3 (status 3)" endings-fatal
  await_picture "$window" fatal-expected.png 640x32+0+0 endings-fatal  # the report on the text screen
  still_running || fail "endings: the window closed after the fatal error"
  # The screenshot key still works, on the screen the run left.
  xdotool key --window "$window" ctrl+F5
  await_title "$window" "saved fatal-0001.png" endings-fatal
  [ "$(whole_difference fatal-0001.png fatal-expected.png)" = 0 ] ||
    fail "endings: Ctrl+F5 after the end is not the screen the run left"
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
  [ "$status" = 3 ] || fail "endings: exit status $status after the fatal error, expected 3"
  grep -q "^fatal.scr:3: error: Overflow$" "$work/stderr.txt" ||
    fail "endings: standard error lacks the report: $(cat "$work/stderr.txt")"

  start_window --scale 1 missing.scr || return
  await_title "$window" "MISSING.SCR - could not load the first script (status 1)" endings-load
  xdotool key --window "$window" x 2>/dev/null
  await_exit
  [ "$status" = 1 ] || fail "endings: exit status $status after the failed load, expected 1 after one key"

  timeout -k 5 60 "$voranex" --window --scale 1 --exit system.scr >/dev/null 2>&1
  status=$?
  [ "$status" = 0 ] || fail "endings: exit status $status with --exit, expected 0 without a key"
}

# Ctrl+Break (Ctrl+Pause) stops the program as Ctrl+C does in a terminal: status 4, the copies
# deleted, the window closed at once; Ctrl+C is a key for the scripts.
stop_keys_case() {
  case_dir stop-keys tests/window/keys.scr || return
  start_window --scale 1 --speak-lines --text-dump keys.txt keys.scr || return
  xdotool key --window "$window" ctrl+c
  await_said "[♥]" || fail "stop keys: the script did not show Ctrl+C: $(cat "$work/stdout.txt")"
  kill -0 "$program" 2>/dev/null && [ -n "$(ls temp 2>/dev/null)" ] || fail "stop keys: Ctrl+C ended the script"
  xdotool key --window "$window" ctrl+Pause 2>/dev/null
  await_exit
  [ "$status" = 4 ] || fail "stop keys: exit status $status after Ctrl+Break, expected 4"
  [ -z "$(ls temp 2>/dev/null)" ] || fail "stop keys: the script copies were left in temp: $(ls temp)"
  [ "$(head -n 1 keys.txt)" = "[♥]" ] || fail "stop keys: Ctrl+C did not type character 3: $(head -n 1 keys.txt)"
}

# Ctrl+F5 writes the emulated screen at its own resolution into a numbered file of the capture
# folder, the very picture the headless run shows after the same click; with Shift, at the
# window's scale. The title names the file for a moment.
capture_case() {
  local name=capture
  case_dir capture examples/desktop.scr || return
  headless_click || return
  convert before.png -scale 200% before-x2.png
  convert after.png -scale 200% after-x2.png
  start_window --scale 2 --capture-dir shots desktop.scr || return
  await_picture "$window" before-x2.png 600x300+40+40 capture-before || return
  xdotool mousemove --window "$window" 160 500 click 1
  await_picture "$window" after-x2.png 580x200+50+550 capture-after || return
  xdotool key --window "$window" ctrl+F5
  await_title "$window" "saved desktop-0001.png" capture
  xdotool key --window "$window" ctrl+shift+F5
  await_title "$window" "saved desktop-0002.png" capture
  local difference
  difference=$(whole_difference shots/desktop-0001.png after.png)
  [ "$difference" = 0 ] || fail "capture: Ctrl+F5 differs from the headless screenshot ($difference pixels)"
  difference=$(whole_difference shots/desktop-0002.png after-x2.png)
  [ "$difference" = 0 ] || fail "capture: Ctrl+Shift+F5 differs from the headless screenshot at scale 2 ($difference)"
  for file in shots/desktop-0001.png shots/desktop-0002.png; do
    [ -f "$file" ] && cp "$file" "$output_dir/capture-$(basename "$file")"
  done
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
}

# A digest of a picture's red, green and blue.
pixels_digest() { convert "$1" -alpha off -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

# The digest of each frame of an animated GIF, one a line, as a player shows them.
frame_digests() {
  rm -rf "$work/frames" && mkdir -p "$work/frames" && convert "$1" -coalesce "$work/frames/f-%04d.png" &&
    for frame in "$work"/frames/f-*.png; do pixels_digest "$frame"; done
}

# Ctrl+F6 and Ctrl+Alt+F5 start and stop a recording: each frame of it is a screen that the
# headless replay of the same click shows at some pass, it begins before the click and ends
# after it, and its delays add up to the time it took. Ctrl+Alt+F5 works also where the X
# server keeps it for a console switch and never hands the key on. The title shows the state
# only: a note of a screenshot goes once a recording starts. --record takes the whole run.
record_case() {
  local name=record
  case_dir record examples/desktop.scr || return
  headless_click "$(seq 190 260)" || return
  local -A headless=()
  for picture in pass-*.png; do headless[$(pixels_digest "$picture")]=1; done
  local ready after
  ready=$(pixels_digest ready.png)
  after=$(pixels_digest after.png)
  start_window --scale 1 --capture-dir shots desktop.scr || return
  await_picture "$window" before.png 300x150+20+20 record-before || return
  xdotool mousemove --window "$window" 80 250
  await_picture "$window" ready.png 640x480+0+0 record-ready || return
  xdotool key --window "$window" ctrl+F5
  await_title "$window" "saved desktop-0001.png" record-screenshot
  local started=$SECONDS
  xdotool key --window "$window" ctrl+F6
  await_title "$window" "recording desktop-0001.gif" record
  local title
  title=$(xdotool getwindowname "$window")  # within the moment a note would last
  [ "$title" = "voranex - DESKTOP.SCR - recording desktop-0001.gif" ] ||
    fail "record: the title \"$title\" shows more than the recording under way"
  local recording_since
  recording_since=$(date +%s%N)
  xdotool click 1
  await_picture "$window" after.png 640x480+0+0 record-after
  # The recording lasts more than a second, a time its delays must add up to.
  await 10 eval '[ $(($(date +%s%N) - recording_since)) -gt 1200000000 ]'
  xdotool key --window "$window" ctrl+F6
  await_title "$window" "saved desktop-0001.gif" record
  local took=$((SECONDS - started))
  xdotool key --window "$window" ctrl+alt+F5
  await_title "$window" "recording desktop-0002.gif" record-ctrl-alt-f5
  xdotool key --window "$window" ctrl+alt+F5
  await_title "$window" "saved desktop-0002.gif" record-ctrl-alt-f5
  setxkbmap -option ''  # the server's own console keys: Ctrl+Alt+F5 switches to console 5
  xdotool key --window "$window" ctrl+alt+F5
  await_title "$window" "recording desktop-0003.gif" record-console-keys
  xdotool key --window "$window" ctrl+alt+F5
  await_title "$window" "saved desktop-0003.gif" record-console-keys
  setxkbmap -option srvrkeys:none
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
  [ -f shots/desktop-0001.gif ] || { fail "record: no recording was written"; return; }
  cp shots/desktop-0001.gif "$output_dir/record-desktop-0001.gif"
  local frames
  mapfile -t frames < <(frame_digests shots/desktop-0001.gif)
  [ ${#frames[@]} -ge 2 ] || fail "record: ${#frames[@]} frames, expected the click's changes"
  local frame strangers=0
  for frame in "${frames[@]}"; do [ -n "${headless[$frame]:-}" ] || strangers=$((strangers + 1)); done
  [ "$strangers" = 0 ] || fail "record: $strangers of ${#frames[@]} frames are no screen of the headless replay"
  [ "${frames[0]}" = "$ready" ] || fail "record: the recording does not begin with the screen before the click"
  [ "${frames[-1]}" = "$after" ] || fail "record: the recording does not end with the screen after the click"
  local centiseconds
  centiseconds=$(identify -format '%T\n' shots/desktop-0001.gif | awk '{ sum += $1 } END { print sum }')
  [ "$centiseconds" -ge 100 ] && [ "$centiseconds" -le $(((took + 2) * 100)) ] ||
    fail "record: its delays add up to $centiseconds hundredths for about $took seconds"

  case_dir record-whole tests/window/text.scr || return
  timeout -k 5 60 "$voranex" --headless --max-passes 200 --screenshot expected.png text.scr >/dev/null
  start_window --scale 1 --exit --record whole.gif text.scr || return
  await_picture "$window" expected.png 640x96+0+0 record-whole
  xdotool key --window "$window" Return 2>/dev/null
  await_exit
  mapfile -t frames < <(frame_digests whole.gif)
  [ "${frames[-1]:-}" = "$(pixels_digest expected.png)" ] ||
    fail "record: --record does not end with the text screen the run left"
}

# Offers the text of a file as the selection (clipboard or primary) from a process of the
# case's own, which ends with the case; returns once the selection holds it.
offer_selection() {
  local selection=$1 file=$2
  xclip -quiet -selection "$selection" <"$file" >/dev/null 2>&1 &
  await 30 eval 'xclip -o -selection "$selection" 2>/dev/null | cmp -s - "$file"' ||
    { fail "paste: xclip did not offer $file as the $selection selection"; return 1; }
}

# Shift+Insert types the clipboard at the keyboard, as code page 437 keys (Enter for CR LF, Tab
# for a tab) and skips what the code page lacks, which the title counts; the middle button
# over the text screen types the primary selection, and a long text arrives whole.
paste_case() {
  case_dir paste tests/window/paste.scr || return
  start_window --scale 1 --speak-lines --text-dump paste.txt paste.scr || return
  printf 'h\xc3\xa9llo \xe2\x98\x83 w\xc3\xb6rld\r\nline two\tend' >clipboard.txt
  offer_selection clipboard clipboard.txt || return
  xdotool key --window "$window" shift+Insert
  await_title "$window" "pasted 25 keys, 1 character skipped (not in code page 437)" paste
  # Esc once the script has shown the last key pasted: a key typed goes before those waiting.
  await_said "line two end" || fail "paste: the script did not show the whole paste: $(cat "$work/stdout.txt")"
  xdotool key --window "$window" Escape
  await_title "$window" "ended (status 0)" paste
  xdotool key --window "$window" space 2>/dev/null
  await_exit
  printf '%s\n' 'héllo  wörld' 'line two        end' 'keys: 26' >expected.txt
  if ! head -n 3 paste.txt | diff expected.txt - >"$work/paste.diff"; then
    cp paste.txt "$output_dir/paste-actual.txt"
    fail "paste: the text typed differs from the clipboard's: $(cat "$work/paste.diff")"
  fi

  # A text far longer than the keyboard buffer, from the primary selection.
  python3 -c 'print("\n".join("line %04d of a long paste, with some words after it" % n for n in range(100)), end="")' \
    >long-text.txt
  local keys
  keys=$(wc -c <long-text.txt)
  offer_selection primary long-text.txt || return
  start_window --scale 1 --speak-lines --text-dump long.txt paste.scr || return
  xdotool mousemove --window "$window" 300 200 click 2
  await_title "$window" "pasted $keys keys" paste-long
  # The end of the last line: what the reader says of that line may begin after its first letter.
  await_said "0099 of a long paste, with some words after it" ||
    fail "paste: the script did not show the whole long paste: $(tail -c 300 "$work/stdout.txt")"
  xdotool key --window "$window" Escape
  await_title "$window" "ended (status 0)" paste-long
  xdotool key --window "$window" space 2>/dev/null
  await_exit
  grep -q "^keys: $((keys + 1))$" long.txt || fail "paste: the long paste lost keys: $(grep keys: long.txt), not $((keys + 1))"
  grep -q "^line 0099 of a long paste" long.txt || fail "paste: the long paste's last line is missing"
}

# Shift and the left button select text on the text screen, shown inverted while it lasts, and
# letting go copies it as UTF-8 to the clipboard and the primary selection; Ctrl+Insert copies
# the whole text screen. On the desktop a click with Shift is the script's as any other.
copy_case() {
  local name=copy
  case_dir copy tests/window/copy.scr || return
  timeout -k 5 60 "$voranex" --headless --max-passes 200 --screenshot expected.png --text-dump screen.txt copy.scr \
    >/dev/null
  [ -f expected.png ] || { fail "copy: the headless run wrote no screenshot"; return; }
  convert expected.png -negate inverted.png
  start_window --scale 1 copy.scr || return
  await_picture "$window" expected.png 640x32+0+0 copy-before || return
  # From the first cell of the first line to the sixth of the second.
  xdotool mousemove --window "$window" 3 8 keydown Shift_L mousedown 1 mousemove --window "$window" 44 24 \
    mouseup 1 keyup Shift_L
  await_title "$window" "copied the selection (17 characters)" copy
  local expected=$'voranex \u00e9\u221e\nsecond' selection
  for selection in clipboard primary; do
    [ "$(xclip -o -selection "$selection")" = "$expected" ] ||
      fail "copy: the $selection holds \"$(xclip -o -selection "$selection")\", not \"$expected\""
  done
  await_picture "$window" inverted.png 640x16+0+0 copy-selected-first-line
  await_picture "$window" inverted.png 48x16+0+16 copy-selected-second-line
  await_picture "$window" expected.png 592x16+48+16 copy-unselected
  xdotool key --window "$window" ctrl+Insert
  await_title "$window" "copied the text screen" copy-screen
  [ "$(xclip -o -selection clipboard)" = "$(cat screen.txt)" ] ||
    fail "copy: Ctrl+Insert copied \"$(xclip -o -selection clipboard)\", not the text screen"
  await_picture "$window" expected.png 640x32+0+0 copy-cleared  # a key ends the selection's showing
  xdotool key --window "$window" Return
  await_title "$window" "ended (status 0)" copy
  xdotool key --window "$window" space 2>/dev/null
  await_exit
  [ "$status" = 0 ] || fail "copy: exit status $status, expected 0"

  case_dir copy-desktop examples/desktop.scr || return
  headless_click || return
  start_window --scale 1 --exit desktop.scr || return
  await_picture "$window" before.png 300x150+20+20 copy-desktop || return
  xdotool mousemove --window "$window" 80 250 keydown Shift_L click 1 keyup Shift_L
  await_picture "$window" after.png 290x100+25+275 copy-desktop-shift-click
  xdotool mousemove --window "$window" 230 250 click 1 2>/dev/null
  await_exit
}

# --watch: the run starts again in the same window when its script changes, the title says so;
# also after a run that ended by itself and lingers. Closing the window ends it all.
watch_case() {
  case_dir watch || return
  local version
  for version in one two three; do
    printf 'begin\r\nprint "version %s"\r\nsleep\r\nsystem\r\n' "$version" >"$version.scr"
    cp "$version.scr" watch.scr
    timeout -k 5 60 "$voranex" --headless --max-passes 200 --screenshot "$version.png" watch.scr >/dev/null
  done
  printf 'begin\r\nprint "version two"\r\nsystem\r\n' >ends.scr
  cp one.scr watch.scr
  start_window --scale 1 --watch watch.scr || return
  await_picture "$window" one.png 640x16+0+0 watch-one || return
  cp ends.scr watch.scr
  await_title "$window" "ended (status 0), a key or a click closes the window - reloaded (watch.scr changed)" watch-ends
  await_picture "$window" two.png 640x16+0+0 watch-ends
  cp three.scr watch.scr
  await_title "$window" "voranex - WATCH.SCR - reloaded (watch.scr changed)" watch-three
  await_picture "$window" three.png 640x16+0+0 watch-three
  [ -n "$(ls temp 2>/dev/null)" ] || fail "watch: no script copy while the script runs"
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
  [ "$status" = 4 ] || fail "watch: exit status $status after the window was closed, expected 4"
  [ -e temp ] && fail "watch: temp is left: $(ls temp)"
}

# Alt+Enter shows the picture on the whole screen, still at a whole scale with black bars, and
# back in the window as before.
fullscreen_case() {
  local name=fullscreen
  case_dir fullscreen examples/desktop.scr || return
  headless_click || return
  # On the 1920 x 1200 screen at scale 2: 1280 x 960 in the middle, with black bars around it.
  convert before.png -scale 200% before-x2.png
  convert -size 1920x1200 xc:black before-x2.png -geometry +320+120 -composite screen.png
  start_window --scale 1 desktop.scr || return
  await_picture "$window" before.png 300x150+20+20 fullscreen-window || return
  xdotool key --window "$window" alt+Return
  await_size "$window" 1920x1200 fullscreen || return
  await_picture root screen.png 600x300+360+160 fullscreen-picture  # the about window at scale 2
  await_picture root screen.png 1920x120+0+0 fullscreen-bar-above
  await_picture root screen.png 320x1200+0+0 fullscreen-bar-left
  xdotool key --window "$window" alt+Return
  await_size "$window" 640x480 fullscreen-back
  await_picture "$window" before.png 300x150+20+20 fullscreen-back
  python3 "$source_dir/tests/window/close-window.py" "$window"
  await_exit
}

# --screenshot writes the screen as the run left it: the desktop, also in the window.
screenshot_case() {
  case_dir screenshot tests/scripts/screenshot-of-desktop/main.scr || return
  timeout -k 5 60 "$voranex" --window --scale 1 --max-passes 300 --screenshot end.png main.scr >/dev/null 2>&1
  status=$?
  [ "$status" = 4 ] || fail "screenshot: exit status $status at the pass limit, expected 4"
  local difference
  difference=$(whole_difference end.png "$source_dir/tests/scripts/screenshot-of-desktop/expected/end.png")
  [ "$difference" = 0 ] || fail "screenshot: --screenshot in the window is not the desktop shown ($difference)"
}

# Nothing of the window libraries reaches standard error: not when no display can be reached
# and the run goes on headless, nor in a window that beeps; a --scale too large for the screen
# is used with a warning. Every line on standard error is VORANEX's own.
noise_case() {
  case_dir noise tests/window/text.scr || return
  printf 'begin\nbeep\nsystem\n' >beep.scr
  DISPLAY=:4095 timeout -k 5 60 "$voranex" --max-passes 200 text.scr >/dev/null 2>stderr.txt
  [ -s stderr.txt ] && fail "noise: a display that cannot be reached wrote to standard error: $(cat stderr.txt)"
  env -u DISPLAY WAYLAND_DISPLAY=wayland-4095 XDG_RUNTIME_DIR= timeout -k 5 60 "$voranex" --max-passes 200 text.scr \
    >/dev/null 2>stderr.txt
  [ -s stderr.txt ] && fail "noise: a Wayland display that cannot be reached wrote: $(cat stderr.txt)"
  DISPLAY=:4095 timeout -k 5 60 "$voranex" --window text.scr >/dev/null 2>stderr.txt
  [ "$(wc -l <stderr.txt)" = 1 ] && grep -q "^voranex: cannot open a window" stderr.txt ||
    fail "noise: --window without a reachable display wrote: $(cat stderr.txt)"
  timeout -k 5 60 "$voranex" --window --scale 5 --exit beep.scr >/dev/null 2>stderr.txt
  grep -q "^voranex: --scale 5 makes the window larger than the screen (1920x1200); the largest scale that fits is 2$" \
    stderr.txt || fail "noise: no warning for a scale too large: $(cat stderr.txt)"
  grep -v "^voranex: " stderr.txt && fail "noise: standard error has lines that are not VORANEX's"
}

# A window manager that takes the map requests of every window and never grants them: the
# window stays unmapped. The program says so after a few seconds and goes on; a stop still ends
# it at once, deleting its copies. The usual window manager comes back for the cases after it.
unmapped_case() {
  case_dir unmapped || return
  printf 'dim n as integer\nbegin\ndo\nn%% = n%% + 1\nsleep 1\nloop\n' >loop.scr
  kill "$manager"
  wait "$manager" 2>/dev/null
  python3 "$source_dir/tests/window/refusing-manager.py" >refusing.txt 2>&1 &
  local refusing=$!
  if await 30 grep -q ready refusing.txt; then
    timeout -k 5 60 "$voranex" --window loop.scr >"$work/stdout.txt" 2>"$work/stderr.txt" &
    program=$!
    await 30 grep -q "not shown" "$work/stderr.txt" ||
      fail "unmapped: nothing on standard error about the window that was not shown"
    grep -q "^voranex: the window is still not shown after 5 s (the window manager has not mapped it); the run goes on$" \
      "$work/stderr.txt" || fail "unmapped: standard error says: $(cat "$work/stderr.txt")"
    [ -n "$(ls temp 2>/dev/null)" ] || fail "unmapped: the run did not go on"
    kill -TERM "$program"
    await 10 eval '! kill -0 "$program" 2>/dev/null' || fail "unmapped: SIGTERM did not end the program"
    await_exit
    [ "$status" = 4 ] || fail "unmapped: exit status $status after SIGTERM, expected 4"
    [ -z "$(ls temp 2>/dev/null)" ] || fail "unmapped: the script copies were left in temp: $(ls temp)"
  else
    fail "unmapped: the refusing window manager did not start: $(cat refusing.txt)"
  fi
  kill "$refusing"
  wait "$refusing" 2>/dev/null
}

# Each case runs apart, within its time limit; a case that overruns it is ended with all it
# started, and fails.
for c in "${cases[@]}"; do
  echo "== $c"
  declare -F "${c}_case" >/dev/null || { fail "no test case $c"; continue; }
  manager_running || start_manager
  rm -f "$work/stderr.txt"
  (
    failures=0
    pointer_aside
    "${c}_case"
    for job in $(jobs -p); do kill_tree "$job"; done  # what the case left running
    exit $((failures > 0 ? 1 : 0))
  ) &
  runner=$!
  if await "$case_seconds" eval '! kill -0 "$runner" 2>/dev/null'; then
    wait "$runner" || failures=$((failures + 1))
  else
    kill_tree "$runner"
    wait "$runner" 2>/dev/null
    fail "$c: no end within $case_seconds s"
  fi
  runner=
done
[ "$failures" = 0 ] && echo "all window tests passed"
exit $((failures > 0))
