#!/usr/bin/env bash
# Builds the web pages with Emscripten: the game's page into dist/, the
# browser tests' page into build-web/e2e-dist/, and the headless simulator as
# WebAssembly. Works from a fresh clone: installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# Packaging copies the page's fonts out of node_modules (npm's lockfile).
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

# Emscripten's JavaScript optimizer needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs
# nlohmann/json, {fmt} and fast_float are reached by include path alone.
# Give the web build a folder that holds only them, so the host's C headers
# never shadow Emscripten's own.
mkdir -p build-web/third_party
for lib in nlohmann fmt fast_float; do
  ln -sfn "/usr/include/$lib" "build-web/third_party/$lib"
done

third_party="$PWD/build-web/third_party"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DORVALITH_NLOHMANN_INCLUDE="$third_party" \
  -DORVALITH_FMT_INCLUDE="$third_party" -DORVALITH_FAST_FLOAT_INCLUDE="$third_party" >/dev/null

# orvalith-sim: the headless simulator for node (build-web/tools/sim_cli/
# orvalith-sim.cjs), which the tests compare with the native one.
for t in orvalith_web_page orvalith_probe_page orvalith-sim; do
  cmake --build build-web --target "$t" -j"$(nproc)"
done

echo "build-web: dist/ is ready (serve it with: node tools/serve.mjs dist)"
