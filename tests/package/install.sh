#!/usr/bin/env bash
# `cmake --install` and the uninstall script as `make install` and `make uninstall` run them,
# into a DESTDIR: every file lands where it belongs, the installed program started in another
# folder finds its palette in the installed data directory, the desktop entry and the MIME type
# are valid, and the uninstall leaves nothing of the project behind.
# usage: install.sh BUILD_DIR SOURCE_DIR WORK_DIR [check-paths]
# With check-paths (builds without debug information), the installed program must hold no path
# of the source or build tree.
set -uo pipefail
build_dir=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(realpath -m "$3")
check_paths=${4:-}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work" || exit 1
stage=$work/stage
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")
root=$stage$prefix
# A folder that was there before, with another program's file: it stays.
mkdir -p "$root/share/applications" && touch "$root/share/applications/other.desktop"
# Installed twice, as after an update: the second finds the folders the first created.
for _ in 1 2; do
  DESTDIR=$stage cmake --install "$build_dir" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
done

for file in bin/voranex share/voranex/8bit.Wgd share/man/man1/voranex.1 share/doc/voranex/README.md \
  share/doc/voranex/docs/LANGUAGE.md share/doc/voranex/examples/hello.scr \
  share/doc/voranex/examples/pictures/wheel.bmp share/applications/voranex.desktop \
  share/mime/packages/voranex.xml share/icons/hicolor/scalable/apps/voranex.svg \
  share/icons/hicolor/256x256/apps/voranex.png; do
  [ -f "$root/$file" ] || fail "make install did not install $prefix/$file"
done
[ -x "$root/bin/voranex" ] || fail "the installed program is not executable"

# A direct-colour desktop needs the palette: started in an empty folder, the program finds the
# installed one (status 3, a fatal error, when it finds none).
mkdir -p "$work/elsewhere"
printf 'begin\r\ninit gui 640 480 32\r\ndraw fillbox 10 10 100 100 4\r\nsystem\r\n' >"$work/elsewhere/colours.scr"
(cd "$work/elsewhere" && XDG_CONFIG_HOME=$work/config "$root/bin/voranex" --headless colours.scr >"$work/run.log" 2>&1)
status=$?
[ "$status" = 0 ] || fail "the installed program, started elsewhere, ended with status $status: $(cat "$work/run.log")"
if [ ! -e "$prefix/share/voranex/8bit.Wgd" ]; then  # no real installation could answer instead
  mv "$root/share/voranex/8bit.Wgd" "$work/palette"
  (cd "$work/elsewhere" && XDG_CONFIG_HOME=$work/config "$root/bin/voranex" --headless colours.scr >/dev/null 2>&1)
  status=$?
  [ "$status" = 3 ] || fail "without the installed palette the program ended with status $status, expected 3"
  mv "$work/palette" "$root/share/voranex/8bit.Wgd"
fi

# Every installed example runs from another folder both ways, finding every file it names
# (--warn says nothing): with --in-script-dir (headless, with its replay where it has one), and
# by the desktop entry's command, as a file manager opens it (in a window of SDL's dummy driver,
# which stands in for a display). Nothing is left in the examples' folder or elsewhere.
examples=$root/share/doc/voranex/examples
exec_line=$(sed -n 's/^Exec=//p' "$root/share/applications/voranex.desktop")
[[ "$exec_line" == "voranex "*" %f" ]] || fail "the desktop entry's command is not \"voranex ... %f\": $exec_line"
read -r -a opener <<<"${exec_line% %f}"
opener[0]=$root/bin/voranex
mkdir -m 700 "$work/runtime"
for script in "$examples"/*.scr; do
  name=$(basename "$script" .scr)
  replay=()
  [ -f "$examples/$name.replay" ] && replay=(--input "$examples/$name.replay")
  (cd "$work/elsewhere" && XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime "$root/bin/voranex" --headless \
    --warn --in-script-dir --max-passes 40000 "${replay[@]}" "$script" </dev/null >/dev/null 2>"$work/example.err")
  status=$?
  expected=$([ ${#replay[@]} -gt 0 ] && echo 0 || echo "0 4")
  [[ " $expected " == *" $status "* ]] && [ ! -s "$work/example.err" ] ||
    fail "examples/$name.scr with --in-script-dir from another folder: status $status, $(head -c 300 "$work/example.err")"
  (cd "$work/elsewhere" && XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "${opener[@]}" --exit --warn --max-passes 3000 "$script" </dev/null >/dev/null 2>"$work/example.err")
  status=$?
  [[ " 0 4 " == *" $status "* ]] && [ ! -s "$work/example.err" ] ||
    fail "examples/$name.scr by the desktop entry's command: status $status, $(head -c 300 "$work/example.err")"
done
[ -z "$(find "$examples" -name temp)" ] || fail "the examples' folder was left with: $(find "$examples" -name temp)"
[ -z "$(ls -A "$work/runtime")" ] || fail "the runtime folder was left with: $(ls -A "$work/runtime")"

if [ "$check_paths" = check-paths ]; then
  for tree in "$source_dir" "$build_dir"; do
    grep -q -a -F "$tree" "$root/bin/voranex" && fail "the installed program holds the path $tree"
  done
fi

# The desktop entry names an installed icon and the MIME type that the installed type file
# gives .scr files.
desktop-file-validate "$root/share/applications/voranex.desktop" || fail "the desktop entry is not valid"
icon=$(sed -n 's/^Icon=//p' "$root/share/applications/voranex.desktop")
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon $icon is not installed"
type=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$root/share/applications/voranex.desktop")
cp -r "$root/share/mime" "$work/mime"
update-mime-database "$work/mime" 2>/dev/null || fail "update-mime-database refuses the MIME type file"
grep -q -x "50:$type:\*\.scr" "$work/mime/globs2" || fail "the MIME database gives *.scr no type $type: $(grep scr "$work/mime/globs2")"

# The uninstall removes every file and every folder the installation created; the folder that
# was there before stays with its file.
DESTDIR=$stage cmake -DBUILD_DIR="$build_dir" -P "$source_dir/cmake/Uninstall.cmake" >"$work/uninstall.log" ||
  fail "the uninstall failed: $(cat "$work/uninstall.log")"
left=$(cd "$stage" && find . -mindepth 1 | sort)
expected=$(path=.; for part in $(tr / ' ' <<<"$prefix/share/applications/other.desktop"); do
  path=$path/$part; echo "$path"; done | sort)
[ "$left" = "$expected" ] || fail "the uninstall left: $(comm -23 <(echo "$left") <(echo "$expected"))"

[ "$failures" = 0 ] && echo "make install and make uninstall: all checks passed" && rm -rf "$work"
exit $((failures > 0))
