#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# A test file that waits for something that never comes fails after ten
# minutes, naming itself, instead of holding the whole command.
node_test=(node --test --test-timeout=600000)

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
# The unit tests, the daily board's on SQLite and, beside the others, on a
# private PostgreSQL (scripts/with-postgres.sh).
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/sanitize.sh  # the native tests again, built by clang under the sanitizers
scripts/fuzz.sh  # the save loader, the replay decoder and the board's submission handler under libFuzzer with sanitizers, for a bounded time
# Node tests that read committed files and need no browser (the icons).
"${node_test[@]}" tests/tools/

# The web build and its browser tests.
scripts/build-web.sh
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
"${node_test[@]}" tests/e2e/

# The desktop program, compiled around dist/: its own CMake project, its unit
# tests, the real window under Xvfb and the offline worker over https.
cmake -S host -B build-host -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-host -j"$(nproc)"
ctest --test-dir build-host --output-on-failure -j"$(nproc)"
scripts/fuzz.sh host  # the request-path resolver, for a bounded time
"${node_test[@]}" tests/host/
