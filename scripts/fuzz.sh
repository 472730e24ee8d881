#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and
# undefined-behaviour sanitizers (in build-fuzz, apart from the ordinary
# build) and runs each for a bounded time on a copy of its committed seed
# corpus, which is never changed. A crash, a sanitizer finding or a failed
# check exits non-zero; the input that caused it is kept in
# build-fuzz/artifacts/.
#
#   ORVALITH_FUZZ_SECONDS  seconds of fuzzing shared by all targets (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

# Each name has its program tests/fuzz/orvalith_NAME_fuzz, its seed corpus
# tests/fuzz/corpus/NAME/ and, if present, its dictionary tests/fuzz/NAME.dict.
names=(save)
total=${ORVALITH_FUZZ_SECONDS:-60}
each=$((total / ${#names[@]}))
((each >= 1)) || each=1

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DORVALITH_FUZZ=ON -DORVALITH_TESTS=OFF -DORVALITH_BENCH=OFF >/dev/null
programs=()
for name in "${names[@]}"; do programs+=("orvalith_${name}_fuzz"); done
cmake --build build-fuzz -j"$(nproc)" --target "${programs[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
for name in "${names[@]}"; do
  corpus="$work/$name"
  mkdir -p "$corpus"
  cp -R "tests/fuzz/corpus/$name/." "$corpus/"
  dict=()
  if [ -f "tests/fuzz/$name.dict" ]; then dict=("-dict=tests/fuzz/$name.dict"); fi
  echo "fuzz: $name for ${each}s"
  "build-fuzz/tests/fuzz/orvalith_${name}_fuzz" "$corpus" "${dict[@]}" -max_total_time="$each" -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz/artifacts/${name}-" -print_final_stats=1 2>"$work/$name.log" ||
    {
      tail -n 60 "$work/$name.log"
      echo "fuzz: $name failed; the input is in build-fuzz/artifacts/" >&2
      exit 1
    }
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$work/$name.log" || true
done
