#!/usr/bin/env bash
# Builds libFuzzer targets with clang under the address and
# undefined-behaviour sanitizers (apart from the ordinary builds) and runs each
# for a bounded time on a copy of its committed seed corpus, which is never
# changed. A crash, a sanitizer finding or a failed check exits non-zero; the
# input that caused it is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh         the game's targets (the save loader and writer,
#                           the replay decoder and player, the run snapshot's
#                           reader) and the board's submission handler
#   scripts/fuzz.sh host    the desktop host's request-path resolver; needs
#                           dist/ (scripts/build-web.sh), as the host does
#
#   ORVALITH_FUZZ_SECONDS  seconds of fuzzing shared by the set's targets by
#                          their weights (default 120 for the game: 60 for
#                          the save, 20 for the replay, 20 for the board's
#                          submissions, 20 for the snapshot; 30 for the host)
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# Each name has its seed corpus tests/fuzz/corpus/NAME/ and, if present, its
# dictionary tests/fuzz/NAME.dict; programs[i] runs names[i] for its share
# weights[i] of the time.
case "${1:-game}" in
  game)
    names=(save replay board_submission snapshot)
    weights=(3 1 1 1)
    total=${ORVALITH_FUZZ_SECONDS:-120}
    build=build-fuzz
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
      -DORVALITH_FUZZ=ON -DORVALITH_TESTS=OFF -DORVALITH_BENCH=OFF >/dev/null
    programs=("$build/tests/fuzz/orvalith_save_fuzz" "$build/tests/fuzz/orvalith_replay_fuzz"
              "$build/tests/fuzz/orvalith_board_submission_fuzz" "$build/tests/fuzz/orvalith_snapshot_fuzz")
    ;;
  host)
    names=(asset_path)
    weights=(1)
    total=${ORVALITH_FUZZ_SECONDS:-30}
    build=build-fuzz-host
    cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
      -DORVALITH_FUZZ=ON >/dev/null
    programs=("$build/orvalith_asset_path_fuzz")
    ;;
  *)
    echo "usage: scripts/fuzz.sh [game|host]" >&2
    exit 2
    ;;
esac
targets=()
for program in "${programs[@]}"; do targets+=("$(basename "$program")"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

weightSum=0
for w in "${weights[@]}"; do weightSum=$((weightSum + w)); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
for i in "${!names[@]}"; do
  name=${names[$i]}
  each=$((total * weights[i] / weightSum))
  ((each >= 1)) || each=1
  corpus="$work/$name"
  mkdir -p "$corpus"
  cp -R "tests/fuzz/corpus/$name/." "$corpus/"
  dict=()
  if [ -f "tests/fuzz/$name.dict" ]; then dict=("-dict=tests/fuzz/$name.dict"); fi
  echo "fuzz: $name for ${each}s"
  "${programs[$i]}" "$corpus" "${dict[@]}" -max_total_time="$each" -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz/artifacts/${name}-" -print_final_stats=1 2>"$work/$name.log" ||
    {
      tail -n 60 "$work/$name.log"
      echo "fuzz: $name failed; the input is in build-fuzz/artifacts/" >&2
      exit 1
    }
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$work/$name.log" || true
done
