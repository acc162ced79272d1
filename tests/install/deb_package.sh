#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root (as dpkg would install it) and runs the
# programs from there: tintor-convert's help and conversions, and the installed editor in a fresh project
# folder, which it must give the installed DEFAULT.PAL and TOOLS.ICO, and in one with the user's own palette,
# which it must leave alone.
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
for file in usr/bin/tintor usr/bin/tintor-convert usr/share/tintor/DEFAULT.PAL usr/share/tintor/TOOLS.ICO \
  usr/share/doc/tintor/TINTOR.DOC usr/share/doc/tintor/COPYING usr/share/applications/tintor.desktop \
  usr/share/icons/hicolor/64x64/apps/tintor.png; do
  [ -e "$work/root/$file" ] || fail "the package holds no $file"
done
bin=$work/root/usr/bin
data=$work/root/usr/share/tintor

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
[ -e FULL.BSV ] || fail "the installed editor did not start in its folder"

mkdir "$work/mine" && cd "$work/mine"
head -c 1000 "$data/DEFAULT.PAL" >default.pal
TINTOR_SESSION="$work/session.txt" "$bin/tintor"
[ "$(stat -c %s default.pal)" -eq 1000 ] || fail "the installed editor wrote over the user's own palette"
[ "$(ls | grep -ci '^default.pal$')" -eq 1 ] || fail "the installed editor added a second DEFAULT.PAL"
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
echo "package $(basename "$deb"): installs, converts, and starts in a project folder"
