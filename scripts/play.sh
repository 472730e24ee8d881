#!/usr/bin/env bash
# Builds the game and starts it:
#   scripts/play.sh [port]
# With a display, as the desktop program (build-host/orvalith, the page
# compiled into it). Without one, serves the page on this machine (port 8080
# by default) for a browser; Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

port="${1:-8080}"
scripts/build-web.sh

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake -S host -B build-host -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-host --target orvalith -j"$(nproc)"
  exec build-host/orvalith
fi

url="http://127.0.0.1:${port}/"
echo "play: no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no desktop window;" \
     "serving the web build instead: open ${url}"
exec node tools/serve.mjs dist --port "$port"
