#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root (as dpkg would install it) and runs the
# programs from there: tintor-convert's help and conversions, the manual pages, and the installed editor in
# a fresh project folder, which it must give the installed DEFAULT.PAL, TOOLS.ICO and TINTOR.DOC, in one
# with the user's own palette, which it must leave alone, in one with an empty DEFAULT.PAL (replaced) and
# one with a link to nothing (told, left); and the desktop entry, which starts it in ~/TINTOR. Then
# cmake --install must put the same files in place.
# Usage: deb_package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

"$cpack" -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/tintor_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libgif7 libimagequant0 libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
dpkg -x "$deb" "$work/root"
installed_files=(bin/tintor bin/tintor-convert share/tintor/DEFAULT.PAL share/tintor/TOOLS.ICO
  share/tintor/TINTOR.DOC share/doc/tintor/TINTOR.DOC share/doc/tintor/COPYING share/applications/tintor.desktop
  share/icons/hicolor/64x64/apps/tintor.png share/man/man1/tintor.1.gz share/man/man1/tintor-convert.1.gz)
for file in "${installed_files[@]}"; do
  [ -e "$work/root/usr/$file" ] || fail "the package holds no usr/$file"
done
bin=$work/root/usr/bin
data=$work/root/usr/share/tintor

for page in tintor tintor-convert; do
  rendered=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>"$work/man.log")
  [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "man finds faults in the page of $page"; }
  [[ $rendered == *"$page"* ]] || fail "the page of $page does not render"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/tintor.desktop" ||
    fail "the desktop entry is not valid"
fi

"$bin/tintor-convert" --help | grep -q '^Usage: tintor-convert' || fail "tintor-convert --help says no usage"
mkdir "$work/convert" && cd "$work/convert"
cp "$data/TOOLS.ICO" PANEL.BSV
"$bin/tintor-convert" PANEL.BSV panel.png --palette "$data/DEFAULT.PAL"
"$bin/tintor-convert" panel.png BACK.BSV
cmp -s <(tail -c +8 PANEL.BSV) <(tail -c +8 BACK.BSV) || fail "the panel did not come back from PNG as it was"
"$bin/tintor-convert" "$data/DEFAULT.PAL" default.gpl
"$bin/tintor-convert" default.gpl DEFAULT.PAL
cmp -s "$data/DEFAULT.PAL" DEFAULT.PAL || fail "the default palette did not come back from GPL as it was"

# The welcome key, a moment of the windowed view, and the session ends.
printf 'keys \\s\nmouse 320 100 0 20\n' >"$work/session.txt"
mkdir "$work/fresh" && cd "$work/fresh"
TINTOR_SESSION="$work/session.txt" "$bin/tintor"
cmp -s DEFAULT.PAL "$data/DEFAULT.PAL" || fail "the installed editor did not copy DEFAULT.PAL"
cmp -s TOOLS.ICO "$data/TOOLS.ICO" || fail "the installed editor did not copy TOOLS.ICO"
cmp -s TINTOR.DOC "$data/TINTOR.DOC" || fail "the installed editor did not copy TINTOR.DOC"
[ -e FULL.BSV ] || fail "the installed editor did not start in its folder"

mkdir "$work/mine" && cd "$work/mine"
head -c 1000 "$data/DEFAULT.PAL" >default.pal
TINTOR_SESSION="$work/session.txt" "$bin/tintor"
[ "$(stat -c %s default.pal)" -eq 1000 ] || fail "the installed editor wrote over the user's own palette"
[ "$(ls | grep -ci '^default.pal$')" -eq 1 ] || fail "the installed editor added a second DEFAULT.PAL"

# An empty DEFAULT.PAL, as an older TINTOR left one, holds nothing: it is replaced.
mkdir "$work/empty" && cd "$work/empty"
: >DEFAULT.PAL
TINTOR_SESSION="$work/session.txt" "$bin/tintor"
cmp -s DEFAULT.PAL "$data/DEFAULT.PAL" || fail "the installed editor did not replace an empty DEFAULT.PAL"

# A DEFAULT.PAL that links to nothing is the user's: told on standard error and on the screen, left as it is.
printf 'keys \\s\nmouse 320 100 0 20\ntext SCREEN.TXT\nmouse 320 100 0\n' >"$work/notice.txt"
mkdir "$work/dangling" && cd "$work/dangling"
ln -s gone.pal default.pal
TINTOR_SESSION="$work/notice.txt" "$bin/tintor" 2>"$work/stderr.txt"
grep -q "default.pal in $work/dangling is a link to gone.pal" "$work/stderr.txt" ||
  { cat "$work/stderr.txt"; fail "the installed editor did not tell of the link to nothing"; }
[ -L default.pal ] && [ ! -e gone.pal ] || fail "the installed editor touched the link to nothing"
grep -q "DEFAULT.PAL can't be read (error 75)." SCREEN.TXT || fail "the editor did not tell of DEFAULT.PAL"

# The menu entry: started with no folder of its own, it works in ~/TINTOR, made when missing.
exec_line=$(grep '^Exec=' "$work/root/usr/share/applications/tintor.desktop")
[[ $exec_line =~ ^Exec=sh\ -c\ \"(.*)\"$ ]] || fail "the desktop entry's command is not one sh -c: $exec_line"
mkdir "$work/home" && cd "$work/home"
for run in first again; do
  HOME=$work/home PATH="$bin:$PATH" TINTOR_SESSION="$work/session.txt" sh -c "${BASH_REMATCH[1]}" ||
    fail "the desktop entry's command failed ($run run)"
done
for file in DEFAULT.PAL TOOLS.ICO TINTOR.DOC FULL.BSV; do
  [ -e "$work/home/TINTOR/$file" ] || fail "the menu's tintor did not work in ~/TINTOR (no $file)"
done
[ "$(ls "$work/home")" = TINTOR ] || fail "the menu's tintor filled the home folder: $(ls "$work/home")"

# cmake --install puts the same files in place.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
for file in "${installed_files[@]}"; do
  [ -e "$work/prefix/$file" ] || fail "cmake --install put no $file"
done

# --help and --version are answered, and with no display the editor says so and ends: none of them copies
# the start-up files or writes anything into the folder.
mkdir "$work/asked" && cd "$work/asked"
"$bin/tintor" --help | grep -q '^Usage: tintor' || fail "tintor --help says no usage"
"$bin/tintor" --version | grep -q '^tintor [0-9]' || fail "tintor --version says no version"
status=0
env -u TINTOR_SESSION -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$bin/tintor" \
  2>"$work/no_display.txt" || status=$?
[ "$status" -eq 1 ] || fail "with no display tintor ended with status $status: $(cat "$work/no_display.txt")"
grep -q 'no display to open a window on' "$work/no_display.txt" || fail "with no display tintor said no such thing"
[ -z "$(ls -A)" ] || fail "tintor --help, --version or a start with no display left files: $(ls -A)"
echo "package $(basename "$deb"): installs, converts, answers --help and --version, ends without a display, starts in a project folder and from the menu"
