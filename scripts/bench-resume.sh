#!/usr/bin/env bash
# The resume benchmark: how long the page takes to bring back a run kept
# unfinished after 1, 5 and 10 minutes of play, from the click on "Resume
# run" to the pause dialog, clicked at once and after the menu (which
# restores the run meanwhile) was up for 2 s, the menu's frame rate
# meanwhile, and the storage the kept recording and snapshot take; then
# where that time goes, part by part, natively and as WebAssembly under node
# (see tools/bench/resume_bench.mjs and tools/bench/resume_parts.cpp). A
# benchmark, not a test: it fails only when something cannot be built or run.
#
# Usage: scripts/bench-resume.sh [--no-build] [options of resume_bench.mjs: --minutes 1,5,10,
#        --restores N, --menu-seconds S, --no-trace]
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = --no-build ]; then
  build=0
  shift
fi

if [ "$build" = 1 ]; then
  scripts/setup.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target orvalith-sim orvalith-bench-resume-parts -j"$(nproc)" >/dev/null
  scripts/build-web.sh >/dev/null
  NODE_PATH=/usr/share/nodejs cmake --build build-web --target orvalith-bench-resume-parts -j"$(nproc)" >/dev/null
fi
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
node tools/bench/resume_bench.mjs "$@"
