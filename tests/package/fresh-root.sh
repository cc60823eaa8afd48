#!/usr/bin/env bash
# The package as a user gets it: on a fresh Debian 12 root made here with debootstrap (minbase),
# `apt-get install ./voranex_*.deb` installs it with its dependencies; an ordinary user then
# runs the installed example from another folder, a direct-colour script finds the installed
# palette and the window front end finds SDL2; `apt-get purge` removes every file the package
# installed.
# usage: fresh-root.sh PACKAGE WORK_DIR
# Needs root (or sudo without a password) and Debian's archive; without them it is skipped
# (status 77). Nothing is kept outside WORK_DIR.
set -uo pipefail
deb=$(realpath "$1")
work=$(realpath -m "$2")
mirror=http://deb.debian.org/debian

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then exec sudo -n "$0" "$@"; fi
  echo "SKIPPED: the fresh Debian root needs root or sudo without a password (debootstrap, chroot)"
  exit 77
fi
command -v debootstrap >/dev/null || { echo "FAIL: debootstrap is not installed (tools/install-deps)"; exit 1; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
start=$(date +%s)
elapsed() { echo "$(($(date +%s) - start)) s"; }

root=$work/root
# Every command that mounts something in the root (debootstrap included) runs in a mount
# namespace of its own, which ends with it; whatever is still mounted below the work folder
# (by an older run) is taken away before the folder is.
unmount_all() {
  findmnt -rn -o TARGET | { grep -F "$work/" || true; } | sort -r | while read -r target; do umount -l "$target"; done
}
remove_work() { unmount_all && rm -rf --one-file-system "$work"; }
in_namespace() { unshare --mount --propagation private --fork "$@"; }

remove_work && mkdir -p "$work" || exit 1
made=0
for attempt in 1 2; do
  if in_namespace debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    made=1
    break
  fi
  echo "debootstrap failed (attempt $attempt): $(tail -n 3 "$work/debootstrap.log")"
  rm -rf --one-file-system "$root"
done
[ "$made" = 1 ] || { echo "FAIL: no Debian root: debootstrap failed twice"; exit 1; }
echo "fresh Debian 12 root made in $(elapsed)"

# In the root, with /proc mounted for the package scripts.
in_root() {
  in_namespace sh -c 'mount -t proc proc "$0/proc" && exec chroot "$0" "$@"' "$root" \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}
mkdir -p "$root/srv/packages" && cp "$deb" "$root/srv/packages/" && chmod -R a+rX "$root/srv/packages"
if ! in_root sh -c 'cd /srv/packages && apt-get update -q && apt-get install -y -q ./voranex_*.deb' \
  >"$work/apt.log" 2>&1; then
  tail -n 30 "$work/apt.log"
  echo "FAIL: apt-get install ./$(basename "$deb") failed in the fresh root"
  exit 1
fi
echo "apt-get install ./$(basename "$deb") with its dependencies: $(grep -c '^Setting up' "$work/apt.log") packages set up, $(elapsed)"
in_root useradd --create-home --shell /bin/sh user || fail "cannot add a user to the root"

# As that user, in a folder of the user's (no /proc here: the program finds its data by the
# installed path alone).
as_user() {
  chroot --userspec=user:user "$root" env -i HOME=/home/user PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
    sh -c 'mkdir -p "$HOME/work" && cd "$HOME/work" && "$@"' sh "$@"
}
as_user voranex --headless /usr/share/doc/voranex/examples/hello.scr </dev/null >"$work/hello.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "voranex --headless .../examples/hello.scr ended with status $status: $(cat "$work/hello.txt")"
grep -q "hello from voranex" "$work/hello.txt" || fail "hello.scr printed: $(cat "$work/hello.txt")"
grep -q "^done" "$work/hello.txt" || fail "hello.scr did not run to its end: $(cat "$work/hello.txt")"
# In the installed examples' own folder, which the user cannot write: the copies go elsewhere.
as_user voranex --headless --in-script-dir /usr/share/doc/voranex/examples/multitask.scr </dev/null \
  >"$work/multitask.txt" 2>"$work/multitask.err"
status=$?
[ "$status" = 0 ] && grep -q "the counter has ended" "$work/multitask.txt" ||
  fail "multitask.scr in its read-only folder ended with status $status: $(cat "$work/multitask.txt" "$work/multitask.err")"
grep -q "the script copies are kept in /tmp/voranex-" "$work/multitask.err" ||
  fail "multitask.scr in its read-only folder did not say where its copies went: $(cat "$work/multitask.err")"
[ -z "$(ls -d "$root"/tmp/voranex-* 2>/dev/null)" ] || fail "the copies' folder was left in /tmp"
printf 'begin\r\ninit gui 640 480 32\r\ndraw fillbox 10 10 100 100 4\r\nsystem\r\n' >"$root/home/user/colours.scr"
as_user voranex --headless ../colours.scr >"$work/colours.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "a direct-colour script ended with status $status (no palette?): $(cat "$work/colours.txt")"
# The window front end opens SDL2 at run time: the package brought it (SDL's dummy drivers
# stand in for a display and a sound card).
as_user env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy voranex --window --max-passes 100 \
  /usr/share/doc/voranex/examples/hello.scr >"$work/window.txt" 2>&1
status=$?
[ "$status" = 4 ] || fail "voranex --window with SDL's dummy driver ended with status $status, expected 4: $(cat "$work/window.txt")"
as_user voranex --version | grep -q -x "voranex $(dpkg-deb --field "$deb" Version)" || fail "voranex --version: $(as_user voranex --version)"
echo "the installed program ran as a user, $(elapsed)"

# The package manager takes every file of the package away again.
in_root dpkg-query --listfiles voranex >"$work/files.txt"
in_root apt-get purge -y -q voranex >"$work/purge.log" 2>&1 || fail "apt-get purge voranex failed: $(tail -n 5 "$work/purge.log")"
while read -r file; do
  [ -f "$root$file" ] && fail "apt-get purge left $file"
done <"$work/files.txt"
[ -e "$root/usr/share/doc/voranex" ] && fail "apt-get purge left /usr/share/doc/voranex"

if [ "$failures" = 0 ]; then
  echo "the package on a fresh Debian 12 root: all checks passed in $(elapsed)"
  remove_work
fi
exit $((failures > 0))
