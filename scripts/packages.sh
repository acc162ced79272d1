# Installs the Debian packages a step needs when some are missing: as root with apt-get, through sudo when
# there is one, otherwise it names the packages to install and stops.
tintor_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local runner=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      runner=(sudo)
    else
      echo "Please install these Debian packages (as root): apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Installing ${missing[*]}"
  "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the programs needs: SDL2 for the window, libpng, giflib and libimagequant for the formats
# of today (libimagequant is GPL-3.0-or-later, and so is TINTOR); dpkg-dev and file for cpack's Debian
# package (its dependencies come from dpkg-shlibdeps).
TINTOR_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev libgif-dev
  libimagequant-dev libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev file)
# What the tests need besides: a virtual X display, xdotool and python3-xlib (to close the window as a
# window manager would) for the window tests, ImageMagick to grab the window and to make GIF87a pictures,
# PC-BASIC to run MRG output, clang with its fuzzing runtime for the fuzz targets, man and
# desktop-file-validate to check the manual pages and the desktop entry of the package, strace to stop the
# converter at a chosen system call, and the X fonts that SDL's message box is drawn with on the virtual
# display (a desktop has them).
TINTOR_TEST_PACKAGES=(xvfb xdotool python3-xlib imagemagick python3-pcbasic clang libclang-rt-14-dev man-db
  desktop-file-utils strace xfonts-base)

# What the figures scripts need besides: pngquant, the peer scripts/converter_vs_pngquant.py measures the
# converter's colour reduction beside (installed by that script, not by ./test).
TINTOR_BENCH_PACKAGES=(pngquant)

tintor_configure_and_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)" "$@"
}

# What the web page needs: Debian's Emscripten to build it and Chromium to test it headless (driven by
# puppeteer-core from npm, web/package-lock.json, with this browser: nothing is downloaded). Node.js and
# npm come as Debian's packages unless a node and npm are there already (another node's own npm would be
# displaced by Debian's).
TINTOR_WEB_PACKAGES=(emscripten chromium)

tintor_install_web_packages() {
  local packages=("${TINTOR_WEB_PACKAGES[@]}")
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  tintor_install_packages "${packages[@]}"
}
