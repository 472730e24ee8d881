#!/usr/bin/env bash
# The simulator's speed in both builds: the same whole run (a god-mode run,
# seed 1, to its end at the Warlord's fall) played by the native
# orvalith-sim and by the WebAssembly one under node, each --runs times
# (default 5). Prints the CPU time (user + system) of every run, the medians
# and their ratio, and node's own start-up (node -e '') for scale; both
# digests must agree. A benchmark, not a test: it fails only when something
# cannot be built or run.
#
# Usage: scripts/bench-sim.sh [--runs N] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "usage: scripts/bench-sim.sh [--runs N] [--no-build]" >&2; exit 2 ;;
  esac
done

native=build/tools/sim_cli/orvalith-sim
wasm=build-web/tools/sim_cli/orvalith-sim.cjs
if [ "$build" = 1 ]; then
  cmake --build build --target orvalith-sim -j2 >/dev/null
  scripts/build-web.sh >/dev/null
fi

ARGS=(--god --seed 1)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# CPU seconds (user + system) of one run of the command; its last line to $out.
cpu_of() {
  local out=$1; shift
  local TIMEFORMAT='%U %S'
  local t
  t=$( { time "$@" | tail -n 1 > "$out"; } 2>&1 )
  awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
: > "$tmp/native.t"; : > "$tmp/wasm.t"; : > "$tmp/node.t"
for ((i = 0; i < runs; i++)); do
  cpu_of "$tmp/native.out" "$native" "${ARGS[@]}" >> "$tmp/native.t"; echo >> "$tmp/native.t"
  cpu_of "$tmp/wasm.out" node "$wasm" "${ARGS[@]}" >> "$tmp/wasm.t"; echo >> "$tmp/wasm.t"
  cpu_of "$tmp/node.out" node -e '' >> "$tmp/node.t"; echo >> "$tmp/node.t"
done

digest() { grep -o '"digest":"[0-9a-f]*"' "$1"; }
if [ "$(digest "$tmp/native.out")" != "$(digest "$tmp/wasm.out")" ]; then
  echo "the builds disagree: native $(digest "$tmp/native.out"), wasm $(digest "$tmp/wasm.out")" >&2
  exit 1
fi

n=$(median < "$tmp/native.t"); w=$(median < "$tmp/wasm.t"); z=$(median < "$tmp/node.t")
echo "run: orvalith-sim ${ARGS[*]} ($(grep -o '"t":[0-9.]*' "$tmp/native.out" | head -n 1 | cut -d: -f2) s of game time), $(digest "$tmp/native.out")"
echo "CPU seconds per run (user + system):"
echo "  native:          $(tr '\n' ' ' < "$tmp/native.t")  median $n"
echo "  WebAssembly:     $(tr '\n' ' ' < "$tmp/wasm.t")  median $w"
echo "  node -e '' only: $(tr '\n' ' ' < "$tmp/node.t")  median $z"
awk -v n="$n" -v w="$w" -v z="$z" 'BEGIN {
  printf "WebAssembly / native: %.2fx (goal: at most 2x); without node'\''s own start-up: %.2fx\n", w / n, (w - z) / n
}'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
