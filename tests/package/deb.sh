#!/usr/bin/env bash
# `make deb` as tools/make-deb runs it: the package holds the program, its data, the manual,
# the documents and the desktop files under /usr; its version is the project's; its Depends
# has the shared libraries' packages and the console fonts'; its program holds no path of the
# source or build tree; lintian finds no error in it.
# usage: deb.sh SOURCE_DIR WORK_DIR VERSION
set -uo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
version=$3

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work" || exit 1
start=$(date +%s)
deb=$("$source_dir/tools/make-deb" "$work/build" 2>"$work/make-deb.log" | tail -n 1)
[ -f "$deb" ] || { echo "FAIL: tools/make-deb made no package:"; tail -n 30 "$work/make-deb.log"; exit 1; }
echo "built $(basename "$deb") in $(($(date +%s) - start)) s"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = voranex ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version $(field Version) is not the project's $version"
depends=$(field Depends)
echo "Depends: $depends"
for package in console-data console-setup-linux libc6 libstdc++6 libpng16-16 zlib1g; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package"
done
if "$work/build/voranex" --help | grep -q "not in this build"; then :; else
  [[ "$depends" == *libsdl2-2.0-0* ]] || fail "Depends lacks libsdl2-2.0-0"
fi

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
for file in /usr/bin/voranex /usr/share/voranex/8bit.Wgd /usr/share/man/man1/voranex.1.gz \
  /usr/share/doc/voranex/copyright /usr/share/doc/voranex/changelog.gz /usr/share/doc/voranex/README.md \
  /usr/share/doc/voranex/docs/LANGUAGE.md /usr/share/doc/voranex/examples/hello.scr \
  /usr/share/applications/voranex.desktop /usr/share/mime/packages/voranex.xml \
  /usr/share/icons/hicolor/scalable/apps/voranex.svg; do
  grep -q -x -F "$file" "$work/contents.txt" || fail "the package lacks $file"
done
grep -v -E '^/usr/(bin|share)/' "$work/contents.txt" | grep -v -x -E '/|/usr/' | grep . &&
  fail "the package has files outside /usr/bin and /usr/share"

mkdir -p "$work/unpacked" && dpkg-deb --extract "$deb" "$work/unpacked"
for tree in "$source_dir" "$work/build"; do
  grep -q -a -F "$tree" "$work/unpacked/usr/bin/voranex" && fail "the packaged program holds the path $tree"
done
grep -q -a -F /usr/share/voranex "$work/unpacked/usr/bin/voranex" ||
  fail "the packaged program does not look in /usr/share/voranex"

# Lintian, as root too (it only says that it would rather not).
lintian --info --pedantic --fail-on error "$deb" >"$work/lintian.txt" 2>&1
status=$?
grep -v 'running with root privileges' "$work/lintian.txt"
[ "$status" = 0 ] || fail "lintian found errors (status $status)"
echo "lintian: $(grep -c -E '^[EWIPX]: ' "$work/lintian.txt") tags"

[ "$failures" = 0 ] && echo "the package: all checks passed"
exit $((failures > 0))
