#!/usr/bin/env bash
# The fault suite's runner: usage: run-fault-suite.sh VORANEX CASE [--sanitized]
# Runs one case of the table in "cases" in a fresh folder: the case's function sets it up and
# runs the program; then the last run's exit status, standard output and standard error are
# compared with the table, and temp must hold nothing of the run. Exits 0 when the case
# passes, 1 when it fails, 77 when it cannot run here (skipped).
# FAULT_PAIRS sets the number of concurrent pairs of the pairs-* cases (50 by default).
set -uo pipefail
# Job control: a job started in the background keeps SIGINT and SIGQUIT (a shell without it
# starts background jobs with both ignored, and the program leaves an ignored signal ignored).
set -m

voranex=$(realpath "$1")
case_name=$2
sanitized=$([ "${3:-}" = --sanitized ] && echo yes)
suite_dir=$(dirname "$(realpath "$0")")
pairs=${FAULT_PAIRS:-50}

row=$(grep -E "^$case_name *\|" "$suite_dir/cases") || { echo "no case $case_name"; exit 1; }
field() { echo "$row" | awk -F'|' -v n="$1" '{ sub(/^ +/, "", $n); sub(/ +$/, "", $n); print $n }'; }
want_status=$(field 2)
want_out=$(field 3)
want_err=$(field 4)

work=$(mktemp -d)
cd "$work" || exit 1
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
failures=0
status=
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# --- scripts --------------------------------------------------------------------------------

script() {  # script FILE LINE...: the lines joined with CR LF
  local file=$1
  shift
  printf '%s\r\n' "$@" > "$file"
}
script hello.scr begin 'print "hello"' system
script loop.scr begin do 'x% = x% + 1' loop
# Polls for a key while it watches the clock: the program waits between its passes.
script poller.scr begin do 't$ = time$' 'k$ = inkey$' loop
script printer.scr begin do 'print "x"' loop

# A script that names itself and counts its lines: an instance that ran another's copy, or a
# copy rewritten under it, prints something else.
counter() {  # counter FILE NAME LINES
  {
    printf 'dim i as integer\r\nbegin\r\n'
    for ((k = 0; k < $3; k++)); do printf 'i%% = i%% + 1\r\n'; done
    printf 'print "%s"\r\nprint i%%\r\nsystem\r\n' "$2"
  } > "$1"
}

# --- running --------------------------------------------------------------------------------

# Starts the program in the background: standard output to out, standard error to err,
# standard input from /dev/null unless redirected by the caller's STDIN.
launch() {
  "$voranex" --headless "$@" > out 2> err < "${STDIN:-/dev/null}" &
  pid=$!
}

# Waits for the run started by launch (at most $1 seconds, 60 by default); sets status.
finish() {
  local limit=${1:-60} waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((limit * 20)) ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end within $limit s"
    kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
  pid=
}

run() {
  launch "$@"
  finish
}

# Runs the program to its end in so many KiB of address space; sets status.
run_in_address_space() {  # run_in_address_space KIB ARGUMENT...
  local kib=$1
  shift
  (
    ulimit -v "$kib"
    exec "$voranex" --headless "$@" > out 2> err < /dev/null
  )
  status=$?
}

# Until the running program has written its first copy, in temp or in a directory of its own.
wait_for_copy() {
  for _ in $(seq 400); do
    compgen -G "temp/Temp1.tmp" > /dev/null || compgen -G "temp/voranex-*/Temp1.tmp" > /dev/null && return
    sleep 0.025
  done
  fail "no copy appeared"
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# --- the cases ------------------------------------------------------------------------------

# Two instances at once in one folder, $pairs times: each must run its own script.
pairs() {  # pairs same|different short|long
  local lines=3 collisions=0
  [ "$2" = long ] && lines=20000
  counter a.scr a "$lines"
  counter b.scr b "$lines"
  local second=b.scr name2=b count=$pairs
  [ "$1" = same ] && second=a.scr name2=a
  # Under the sanitizers a long script runs about a second: a fifth of the pairs.
  [ -n "$sanitized" ] && [ "$2" = long ] && count=$((pairs / 5))
  for ((k = 0; k < count; k++)); do
    "$voranex" --headless a.scr > out.1 2> err.1 < /dev/null &
    local p1=$!
    "$voranex" --headless "$second" > out.2 2> err.2 < /dev/null &
    local p2=$!
    wait "$p1"
    local s1=$?
    wait "$p2"
    local s2=$?
    [ "$s1" = 0 ] && [ "$(cat out.1)" = "$(printf 'a\n %d' "$lines")" ] || collisions=$((collisions + 1))
    [ "$s2" = 0 ] && [ "$(cat out.2)" = "$(printf '%s\n %d' "$name2" "$lines")" ] || collisions=$((collisions + 1))
  done
  echo "$collisions runs of $((2 * count)) went wrong"
  [ "$collisions" = 0 ] || fail "$collisions runs of $count pairs did not run their own script"
  status=0
  : > out
  : > err
}
case_pairs-short-different() { pairs different short; }
case_pairs-short-same() { pairs same short; }
case_pairs-long-different() { pairs different long; }
case_pairs-long-same() { pairs same long; }

# A second instance runs and ends beside a live one: the live one's copy stays.
case_live-copies-stay() {
  launch loop.scr
  local first=$pid
  wait_for_copy
  "$voranex" --headless hello.scr > out.2 2>&1 < /dev/null
  [ "$?" = 0 ] && [ "$(cat out.2)" = hello ] || fail "the second instance: $(cat out.2)"
  [ -f temp/Temp1.tmp ] || fail "the live instance's copy is gone"
  pid=$first
  kill -TERM "$pid"
  finish
}

# Copies of instances that were killed (the first one's and a second one's, in a directory of
# its own) are removed at the next start.
case_killed-copies-go() {
  launch loop.scr
  local first=$pid
  wait_for_copy
  launch loop.scr
  local second=$pid
  for _ in $(seq 400); do compgen -G "temp/voranex-*/Temp1.tmp" > /dev/null && break; sleep 0.025; done
  kill -9 "$first" "$second"
  wait "$first" "$second" 2> /dev/null
  compgen -G "temp/voranex-*/Temp1.tmp" > /dev/null && [ -f temp/Temp1.tmp ] || fail "no copies were left to remove"
  pid=
  run hello.scr
}

case_symlink-to-a-file() {
  mkdir temp
  printf 'secret' > target
  chmod 600 target
  ln -s ../target temp/Temp1.tmp
  run hello.scr
  [ "$(cat target)" = secret ] || fail "the link's target was written: $(cat target)"
  [ "$(stat -c %a target)" = 600 ] || fail "the link's target changed its mode"
}

case_symlink-to-nothing() {
  mkdir temp
  ln -s ../created temp/Temp1.tmp
  run hello.scr
  [ -e created ] && fail "a file was created through the link"
}

case_temp-beside-Temp() {
  mkdir temp Temp
  printf 'mine' > Temp/temp1.tmp
  run hello.scr
  [ "$(cat Temp/temp1.tmp 2>&1)" = mine ] || fail "the user's Temp/temp1.tmp was changed or deleted"
  [ "$(ls -A Temp)" = temp1.tmp ] || fail "Temp holds: $(ls -A Temp)"
}

case_temp-is-a-file() {
  : > temp
  run hello.scr
}

case_temp-read-only() {
  [ "$(id -u)" = 0 ] && skip "root may write into a read-only directory"
  mkdir temp
  chmod 555 temp
  run hello.scr
}

case_temp-open-to-all() {
  mkdir temp
  chmod 777 temp
  run hello.scr
}

case_missing-script() { run nothere.scr; }

signal() {
  launch loop.scr
  wait_for_copy
  kill -"$1" "$pid"
  finish 10
}
# In the idle wait between the passes of a script that polls.
case_signal-while-idle() {
  launch poller.scr
  wait_for_copy
  sleep 0.2
  kill -TERM "$pid"
  finish 10
}
case_signal-HUP() { signal HUP; }
case_signal-INT() { signal INT; }
case_signal-TERM() { signal TERM; }
case_signal-QUIT() { signal QUIT; }
case_signal-USR1() { signal USR1; }

# Under nohup the hangup stays ignored: the program runs on, and ends at SIGTERM.
case_signal-HUP-under-nohup() {
  trap '' HUP
  launch loop.scr
  trap - HUP
  wait_for_copy
  kill -HUP "$pid"
  sleep 0.2
  kill -0 "$pid" 2> /dev/null || fail "SIGHUP ended a program started under nohup"
  kill -TERM "$pid"
  finish 10
}

# Blocked at the prompt, reading a standard input that stays open.
case_signal-while-reading-input() {
  mkfifo input
  exec 3<> input
  STDIN=input launch
  for _ in $(seq 400); do grep -q "File name" out && break; sleep 0.025; done
  kill -TERM "$pid"
  finish 10
  exec 3>&-
}

# Blocked writing to a pipe that nobody reads.
case_signal-while-output-blocked() {
  mkfifo output
  exec 4<> output
  "$voranex" --headless printer.scr > output 2> err < /dev/null &
  pid=$!
  wait_for_copy
  sleep 0.2
  kill -TERM "$pid"
  finish 10
  exec 4>&-
  : > out
}

case_closed-pipe() {
  "$voranex" --headless printer.scr 2> err < /dev/null | head -2 > out
  status=${PIPESTATUS[0]}
}

case_input-dev-zero() {
  launch --input /dev/zero hello.scr
  finish 10
}

# A stop that comes in the middle of a long line ends the program: status 4, not the 0 of the
# "system" after the line. To be sure the stop comes during the line, the line's trace goes to
# a pipe that is read only after the signal: the program is held in the middle of the line,
# writing its trace, when the signal comes.
long_line_stopped() {  # long_line_stopped TERMS
  {
    printf 'dim x as integer\r\nbegin\r\nx%% = 1'
    awk -v n="$1" 'BEGIN { for (k = 1; k < n; k++) printf " + 1" }'
    printf '\r\nsystem\r\n'
  } > long.scr
  mkfifo trace
  exec 6<> trace
  "$voranex" --headless --trace long.scr > out 2> trace < /dev/null &
  pid=$!
  wait_for_copy
  for _ in $(seq 200); do [ "$(cat "/proc/$pid/wchan" 2> /dev/null)" = pipe_write ] && break; sleep 0.025; done
  kill -TERM "$pid"
  cat trace > err 6>&- &
  exec 6>&-
  finish 30
  wait
}
# 250,000 terms: a line the cache holds.
case_long-line-stopped() { long_line_stopped 250000; }
# 3,000,000 terms, 12 MB: more than the cache has room for; the line runs as it is read.
case_very-long-line-stopped() { long_line_stopped 3000000; }

# A line of 12 MB (3,000,000 terms) in 320 MB of address space: its tokens cost a small
# multiple of its length, and the cache keeps no line beyond its budget.
case_long-line-in-little-memory() {
  [ -n "$sanitized" ] && skip "the sanitizers reserve more address space than any limit allows"
  {
    printf 'dim x as integer\r\nbegin\r\nx%% = 1'
    awk 'BEGIN { for (k = 1; k < 3000000; k++) printf " + 1" }'
    printf '\r\nprint x%%\r\nsystem\r\n'
  } > long.scr
  run_in_address_space 320000 long.scr
}

# A stop while a script of 52 MB loads (read, normalised, its copy written a slice at a time):
# status 4, and nothing of the copy left behind.
case_stop-while-loading() {
  awk 'BEGIN { printf "begin\r\n"; for (k = 0; k < 4000000; k++) printf "x%% = x%% + 1\r\n" }' > large.scr
  launch large.scr
  # Until it has read a slice of the script.
  for _ in $(seq 2000); do
    [ "$(awk '/^rchar/ { print $2 }' "/proc/$pid/io" 2> /dev/null || echo 0)" -gt 1048576 ] && break
    sleep 0.005
  done
  kill -TERM "$pid"
  finish 30
}

# A window open under an X server of its own, which is then lost: killed, or the window's
# connection closed by the server (as xkill does). The program ends as a closed window does.
window_lost() {  # window_lost server|client
  "$voranex" --help | grep -q "not in this build" && skip "this build has no window front end"
  for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || skip "$tool is not installed"; done
  # The display libraries keep memory to the end of a program that lost its display.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp 5> display 2> /dev/null &
  local server=$!
  for _ in $(seq 400); do [ -s display ] && break; sleep 0.025; done
  [ -s display ] || skip "Xvfb did not start"
  DISPLAY=:$(cat display) "$voranex" --window loop.scr > out 2> err < /dev/null &
  pid=$!
  wait_for_copy
  if [ "$1" = server ]; then
    kill -9 "$server"
  else
    DISPLAY=:$(cat display) xdotool search --sync --name voranex windowkill
  fi
  finish 20
  kill -9 "$server" 2> /dev/null
  wait "$server" 2> /dev/null
}
case_x-server-killed() { window_lost server; }
case_window-killed() { window_lost client; }

# A script of 40 MB in 160 MB of address space: the copy and its cache cost about twice its size.
case_large-script-in-little-memory() {
  [ -n "$sanitized" ] && skip "the sanitizers reserve more address space than any limit allows"
  {
    printf 'dim x as integer\r\nbegin\r\n'
    awk 'BEGIN { for (i = 0; i < 3226387; i++) printf "x%% = x%% + 1\r\n" }'
    printf 'print x%%\r\nsystem\r\n'
  } > large.scr
  run_in_address_space 160000 large.scr
}

# A picture of 640 x 480 at the start of a sparse file of 3 GiB, in 200 MB of address space:
# read by rows, it costs what the small picture costs, and is drawn as it is.
case_sparse-picture-in-little-memory() {
  [ -n "$sanitized" ] && skip "the sanitizers reserve more address space than any limit allows"
  {
    printf 'BM\x36\xb4\x04\x00\x00\x00\x00\x00\x36\x04\x00\x00'
    printf '\x28\x00\x00\x00\x80\x02\x00\x00\xe0\x01\x00\x00\x01\x00\x08\x00'
    printf '\x00\x00\x00\x00\x00\xb0\x04\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'
    for ((k = 0; k < 256; k++)); do printf "\\x$(printf %02x $k)\\x$(printf %02x $((255 - k)))\\x40\\x00"; done
    awk 'BEGIN { for (y = 0; y < 480; y++) for (x = 0; x < 640; x++) printf "%c", (x + y) % 256 }'
  } > small.bmp
  cp small.bmp huge.bmp
  truncate -s 3G huge.bmp
  # The desktop stays until the passes run out; the screen is taken while it shows.
  script small.scr begin 'init gui 640 480 32' 'set background image "small.bmp"' do loop
  script huge.scr begin 'init gui 640 480 32' 'set background image "huge.bmp"' do loop
  echo "at 10 screenshot small.png" > small.replay
  echo "at 10 screenshot huge.png" > huge.replay
  run --max-passes 20 --input small.replay small.scr
  run_in_address_space 200000 --max-passes 20 --input huge.replay huge.scr
  [ "$(stat -c %s small.png)" -gt 2000 ] || fail "the small picture was not drawn"
  cmp -s small.png huge.png || fail "the picture in the large file was not drawn as the small one"
}

# A running script starts one that memory cannot hold: the fatal error "Out of memory", and
# the first script's copy deleted.
case_out-of-memory() {
  [ -n "$sanitized" ] && skip "the sanitizers reserve more address space than any limit allows"
  awk 'BEGIN { for (i = 0; i < 6000000; i++) printf "x%% = x%% + 1\r\n" }' > large.scr
  script opener.scr begin 'open "large.scr" as script' 'print "not reached"' system
  run_in_address_space 120000 opener.scr
}

# --- the comparison -------------------------------------------------------------------------

"case_$case_name"

trimmed() { sed -e 's/[[:space:]]*$//' "$1" | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }
matches() {  # matches FILE PATTERN: the file's text, trailing blanks trimmed, against the pattern
  local text pattern
  text=$(trimmed "$1")
  text=${text#"${text%%[![:space:]]*}"}
  pattern=$(printf '%b' "$2")
  # shellcheck disable=SC2053
  [[ "$text" == $pattern ]]
}

[ "$status" = "$want_status" ] || fail "exit status $status, expected $want_status"
shown() { head -c 300 "$1"; }
matches out "$want_out" || fail "standard output: [$(shown out)], expected [$want_out]"
matches err "$want_err" || fail "standard error: [$(shown err)], expected [$want_err]"
if [ -d temp ] && [ -n "$(find temp -mindepth 1 -print -quit)" ]; then
  fail "temp holds: $(find temp -mindepth 1 | tr '\n' ' ')"
fi

if [ "$failures" -gt 0 ]; then
  echo "$case_name: $failures failure(s)"
  exit 1
fi
echo "$case_name: passed"
