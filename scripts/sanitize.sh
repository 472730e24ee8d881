#!/usr/bin/env bash
# Builds the native unit tests with clang under the address and
# undefined-behaviour sanitizers into build-sanitize/ and runs them. Any
# report stops the test that made it. clang, because GCC's undefined-
# behaviour sanitizer does not check float-to-integer casts
# (float-cast-overflow). The test command runs this after the ordinary
# native tests; scripts/setup.sh installs clang and its sanitizer runtimes.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DORVALITH_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure -j2
