#!/usr/bin/env bash
# Builds the web pages with Emscripten into build-web/: always the browser
# tests' page (build-web/e2e-dist/), and the game's page dist/ as soon as the
# front end's library target (orvalith_front_end, defining makeFrontEnd)
# exists; and the headless simulator as WebAssembly. Works from a fresh
# clone: installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# Packaging copies the page's fonts out of node_modules (npm's lockfile).
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

# Emscripten's JavaScript optimizer needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs
# nlohmann/json is reached by include path alone. Give the web build a
# folder that holds only it, so the host's C headers never shadow
# Emscripten's own.
mkdir -p build-web/third_party
ln -sfn /usr/include/nlohmann build-web/third_party/nlohmann

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DORVALITH_NLOHMANN_INCLUDE="$PWD/build-web/third_party" >/dev/null

# orvalith-sim: the headless simulator for node (build-web/tools/sim_cli/
# orvalith-sim.cjs), which the tests compare with the native one.
targets=(orvalith_probe_page orvalith-sim)
game=no
# (grep reads the whole list: stopping early would fail the pipeline)
if cmake --build build-web --target help | grep 'orvalith_web_page' >/dev/null; then
  targets+=(orvalith_web_page)
  game=yes
fi
for t in "${targets[@]}"; do
  cmake --build build-web --target "$t" -j"$(nproc)"
done

if [ "$game" = yes ]; then
  echo "build-web: dist/ is ready (serve it with: node tools/serve.mjs dist)"
else
  echo "build-web: dist/ not built: the game's front end (CMake target orvalith_front_end) does not exist yet;" \
       "the test page is in build-web/e2e-dist/"
fi
