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

# The cases that need root run in a mount namespace of their own, where what they mount over
# the machine's /dev or /etc is gone when they end: a fault then harms only their copies.
private_mount_cases=" temp-links-to-etc outputs-to-a-device "
if [[ "$private_mount_cases" == *" $case_name "* ]] && [ -z "${VORANEX_PRIVATE_MOUNTS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIPPED: needs root (a device node, a /dev and an /etc of its own)"; exit 77; }
  command -v unshare > /dev/null || { echo "SKIPPED: unshare is not installed"; exit 77; }
  unshare --mount --propagation private true 2> /dev/null ||
    { echo "SKIPPED: no mount namespace of its own can be made here"; exit 77; }
  VORANEX_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
cd "$work" || exit 1
# Where the copies go that a folder cannot hold, as the user's own runtime folder.
mkdir -m 700 runtime
export XDG_RUNTIME_DIR=$work/runtime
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

# A /dev of the case's own (in its mount namespace): its few device nodes are the only ones the
# program can reach there.
private_dev() {
  mount -t tmpfs -o mode=755 tmpfs /dev || skip "cannot mount a /dev of its own"
  local node
  for node in null:3 zero:5 full:7 random:8 urandom:9; do mknod -m 666 "/dev/${node%:*}" c 1 "${node#*:}"; done
  ln -s /proc/self/fd /dev/fd
}

# An /etc of the case's own (in its mount namespace): a copy of the machine's.
private_etc() {
  mkdir etc-copy && cp -a /etc/. etc-copy/ && mount --bind "$work/etc-copy" /etc || skip "cannot mount an /etc of its own"
}

the_node_is_there() {  # the_node_is_there PATH: still the character device it was
  [ -c "$1" ] || fail "$1 is gone or changed: $(ls -la "$1" 2>&1)"
}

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

# A temp that is a symbolic link is never followed: the folder it names keeps what it holds.
case_temp-is-a-link() {
  mkdir elsewhere
  echo mine > elsewhere/Temp3.tmp
  ln -s elsewhere temp
  run hello.scr
  [ "$(ls -A elsewhere)" = Temp3.tmp ] && [ "$(cat elsewhere/Temp3.tmp)" = mine ] ||
    fail "the folder temp names was changed: $(ls -A elsewhere)"
}

# As root, a temp that names /etc writes nothing there.
case_temp-links-to-etc() {
  private_etc
  ln -s /etc temp
  run hello.scr
  [ -z "$(find /etc -maxdepth 1 -name 'Temp*.tmp')" ] || fail "written into /etc: $(find /etc -maxdepth 1 -name 'Temp*.tmp')"
}

# The clean-up takes only Temp1.tmp to Temp25.tmp, and private folders of exactly the form the
# program makes: names no copy can have stay.
case_cleanup-takes-only-copies() {
  mkdir -p temp/voranex-mine
  chmod 700 temp/voranex-mine
  local name names="Temp0.tmp Temp01.tmp Temp26.tmp Temp99.tmp Temp4294967296.tmp voranex-mine/Temp5.tmp"
  for name in $names; do echo mine > "temp/$name"; done
  run hello.scr
  for name in $names; do
    [ "$(cat "temp/$name" 2> /dev/null)" = mine ] || fail "temp/$name was deleted"
    rm -f "temp/$name"
  done
  rmdir temp/voranex-mine
}

# The temp directory the program makes honours the umask (here, one that lets the group in),
# and goes at the end once empty; one the user made stays.
case_temp-made-as-the-user-makes-folders() {
  umask 002
  launch loop.scr
  wait_for_copy
  [ "$(stat -c %a temp)" = 775 ] || fail "temp was made with mode $(stat -c %a temp), not 775"
  kill -TERM "$pid"
  finish 10
  [ -e temp ] && fail "the temp it made is left behind"
  mkdir temp
  run hello.scr
  [ -d temp ] || fail "the user's own temp was removed"
}

# A file named temp does not hide a folder named Temp: the copies go there.
case_temp-file-beside-Temp() {
  echo mine > temp
  mkdir Temp
  launch loop.scr
  for _ in $(seq 400); do [ -e Temp/Temp1.tmp ] && break; sleep 0.025; done
  [ -e Temp/Temp1.tmp ] || fail "no copy in Temp"
  kill -TERM "$pid"
  finish 10
  [ "$(cat temp)" = mine ] || fail "the file temp was changed"
  [ -z "$(ls -A Temp)" ] || fail "Temp holds: $(ls -A Temp)"
}

# A current folder whose path is longer than PATH_MAX: its scripts load all the same.
case_long-current-folder() {
  local level long
  long=$(printf 'd%.0s' $(seq 250))
  for level in $(seq 20); do mkdir "$long" && cd "$long" || fail "cannot make the folders"; done
  cp "$work/hello.scr" h.scr
  run h.scr
  [ -e temp ] && fail "temp is left in the long folder"
  mv out err "$work/"
  cd "$work" || exit 1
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

# A folder on a read-only mount (also for root), as the installed documents may be: the run
# works, its copies kept in the runtime folder.
case_read-only-folder() {
  command -v unshare > /dev/null || skip "unshare is not installed"
  unshare --user --map-root-user --mount true 2> /dev/null || skip "no namespaces of its own can be made here"
  mkdir folder
  cp hello.scr folder/
  unshare --user --map-root-user --mount sh -c 'mount --bind -o ro folder folder && cd folder && exec "$0" --headless hello.scr' \
    "$voranex" > out 2> err < /dev/null
  status=$?
  [ -e folder/temp ] && fail "a temp was made in the read-only folder"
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

# Outputs to a device that takes nothing (a full disk): each is reported, the run ends with
# status 4, and the device node stays (as root, in a /dev of its own).
case_outputs-to-a-device() {
  private_dev
  echo "at 2 screenshot /dev/full" > shot.replay
  echo "at 2 textdump /dev/full" > dump.replay
  run --screenshot /dev/full hello.scr
  [ "$status" = 4 ] || fail "--screenshot: status $status"
  the_node_is_there /dev/full
  mknod -m 666 fullnode c 1 7
  run --screenshot fullnode hello.scr
  [ "$status" = 4 ] || fail "--screenshot of a node in the folder: status $status"
  the_node_is_there fullnode
  run --text-dump /dev/full hello.scr
  [ "$status" = 4 ] || fail "--text-dump: status $status"
  run --input dump.replay loop.scr --max-passes 5
  [ "$status" = 4 ] || fail "the replay's text dump: status $status"
  run --input shot.replay --max-passes 5 hello.scr
  the_node_is_there /dev/full
}

# A picture written through a planted link is refused, and the link stays.
case_screenshot-through-a-link() {
  ln -s /proc/self/fd/1 out.link
  "$voranex" --headless --screenshot out.link hello.scr 2> err < /dev/null | true
  status=${PIPESTATUS[0]}
  : > out
  [ -L out.link ] || fail "the link was removed"
}

# Output nobody can take (a full disk) is no success: the run ends with status 4.
case_text-dump-to-a-full-disk() { run --text-dump /dev/full hello.scr; }
case_replay-text-dump-to-a-full-disk() {
  echo "at 2 textdump /dev/full" > dump.replay
  run --input dump.replay hello.scr
}
case_output-to-a-full-disk() {
  "$voranex" --headless hello.scr > /dev/full 2> err < /dev/null
  status=$?
  : > out
}
case_record-to-a-full-disk() {
  "$voranex" --help | grep -q "makes no recordings" && skip "this build makes no recordings"
  run --record /dev/full hello.scr
}

# Files read by name are read only when they are regular files: a device or a pipe without a
# writer is refused at once, never read without end or waited on.
case_input-dev-zero() {
  launch --input /dev/zero hello.scr
  finish 10
}
case_input-too-large() {
  truncate -s 17M large.replay
  run --input large.replay hello.scr
}
case_input-fifo() {
  mkfifo replay
  launch --input replay hello.scr
  finish 10
}
case_check-dev-zero() {
  launch --check /dev/zero
  finish 10
}
case_check-fifo() {
  mkfifo script.scr
  launch --check script.scr
  finish 10
}
case_font-fifo() {
  mkfifo font.psf
  launch --font font.psf hello.scr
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
if [ -n "$(find runtime -mindepth 1 -print -quit)" ]; then
  fail "the runtime folder holds: $(find runtime -mindepth 1 | tr '\n' ' ')"
fi

if [ "$failures" -gt 0 ]; then
  echo "$case_name: $failures failure(s)"
  exit 1
fi
echo "$case_name: passed"
