#!/usr/bin/env bash
# Builds the game's page and serves it on this machine:
#   scripts/play.sh [port]        (default 8080)
# then open the printed address in a browser (opened for you when a desktop
# session and xdg-open exist). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

port="${1:-8080}"
scripts/build-web.sh

url="http://127.0.0.1:${port}/"
echo "play: open ${url}"
if command -v xdg-open >/dev/null 2>&1 && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  (sleep 1 && xdg-open "$url" >/dev/null 2>&1 || true) &
fi
exec node tools/serve.mjs dist --port "$port"
