#!/usr/bin/env bash
# The browser benchmark: builds the game's page (dist/, with
# scripts/build-web.sh) and the benchmark's page (build-web/bench-dist/: the
# game's frame over the heaviest run state), then measures both in headless
# Chromium and prints the figures (see tools/bench/web/bench_web.mjs). A
# benchmark, not a test: it fails only when something cannot be built or run.
#
# Usage: scripts/bench-web.sh [options of bench_web.mjs: --frames N, --loads N, --no-profile,
#        --throttle N]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh
NODE_PATH=/usr/share/nodejs cmake --build build-web --target orvalith_bench_web_page -j"$(nproc)"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
node tools/bench/web/bench_web.mjs --bench-dir build-web/bench-dist --dist dist "$@"
