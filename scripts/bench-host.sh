#!/usr/bin/env bash
# The desktop window's benchmark: builds the game's page (dist/) and the
# browser benchmark's page (build-web/bench-dist/, the game's frame over the
# heaviest run state), the desktop program around each (build-host/ and
# build-host-bench/), then prints the window's figures under Xvfb (see
# tools/bench/host_window.mjs). A benchmark, not a test: it fails only when
# something cannot be built or run.
#
# Usage: scripts/bench-host.sh [options of host_window.mjs: --seconds S, --repeat R, --starts N,
#        --only startup|frames|memory, --env NAME=VALUE]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh
NODE_PATH=/usr/share/nodejs cmake --build build-web --target orvalith_bench_web_page -j"$(nproc)"
cmake -S host -B build-host >/dev/null
cmake --build build-host --target orvalith -j"$(nproc)"
cmake -S host -B build-host-bench -DORVALITH_DIST="$PWD/build-web/bench-dist" -DORVALITH_TESTS=OFF >/dev/null
cmake --build build-host-bench --target orvalith -j"$(nproc)"
node tools/bench/host_window.mjs "$@"
