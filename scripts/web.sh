# Builds the web page into build-web/, a plain static site: the program compiled by Debian's Emscripten in
# build-emscripten/ (its data files taken from the native build's build/data/), and the page's script
# bundled with its npm libraries. Emscripten runs its JavaScript optimizer under node and looks for
# Debian's node modules (acorn) there, which a node that is not Debian's own finds through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

tintor_web_node_modules() {
  # npm ci only when the lock file changed since the last one.
  if [ ! -e web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

tintor_build_web() {
  tintor_configure_and_build --target tintor_data tintor16
  tintor_web_node_modules
  emcmake cmake -S . -B build-emscripten -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTINTOR_NATIVE_DATA_DIR="$PWD/build/data" -DTINTOR_SITE_DIR="$PWD/build-web" >/dev/null
  cmake --build build-emscripten -j "$(nproc)"
}
