#!/usr/bin/env bash
# The daily board's figures on this machine, all traffic on the loopback:
#  - verifications per second per core of a ten-minute daily run;
#  - submissions per second sustained, with their latency (median and 99th
#    percentile), each a different genuine ten-minute run sent by one of
#    --clients clients at a time;
#  - board reads per second from --connections keep-alive connections, with
#    their latency;
# the last two against SQLite and then PostgreSQL (a private server, started
# by scripts/with-postgres.sh);
#  - an honest player's submission latency (median and 99th percentile) for
#    ten-second runs while two addresses flood the server with a ten-minute
#    replay that is verified to its end and refused, and a third holds slow
#    connections, against a server with its production limits (SQLite).
# The runs are recorded first by orvalith-sim --record (the kite bot with
# every Forge upgrade on today's daily run, cut at a slightly different time
# each, so each is its own run). The server of the first parts runs with
# --no-witness, --no-rate-limits and one address's share of the
# connections raised to all of them, which a load test from one address
# needs and production never uses; the last part's only with the first. A
# benchmark, not a test: it fails only when something cannot be built or
# run. About four minutes in all.
#
# Usage: scripts/bench-board.sh [--runs N] [--clients N] [--connections N]
#                               [--read-seconds S] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=24
honestRuns=20
clients=4
connections=200
readSeconds=10
build=1
against=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --clients) clients="$2"; shift 2 ;;
    --connections) connections="$2"; shift 2 ;;
    --read-seconds) readSeconds="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    # Internal: one database's measurements, in the folder the first part
    # made (the PostgreSQL part runs again under scripts/with-postgres.sh).
    --against) against="$2"; work="$3"; shift 3 ;;
    *) echo "usage: scripts/bench-board.sh [--runs N] [--clients N] [--connections N] [--read-seconds S] [--no-build]" >&2
       exit 2 ;;
  esac
done

board=build/board/orvalith-board
load=build/tools/bench/orvalith-bench-board
day=$(date -u +%F)

# Submissions and reads against one database.
measure() {
  local db=$1 name=$2
  "$board" --port 0 --db "$db" --dist "$work/dist" --secret-file "$work/secret" --no-witness \
    --max-connections-per-address 1000 \
    --no-rate-limits >"$work/$name.log" 2>&1 &
  local pid=$!
  local port=""
  for _ in $(seq 1 300); do
    port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || true)
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/$name.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$port" ] || { echo "bench-board: the server did not start" >&2; kill "$pid"; exit 1; }
  local status=0
  { "$load" submit "$port" "$day" "$work/runs" "$clients" | sed "s/^{/{\"database\":\"$name\",/" &&
    "$load" read "$port" "$day" "$connections" "$readSeconds" | sed "s/^{/{\"database\":\"$name\",/"; } ||
    status=$?
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  return "$status"
}

# An honest player beside two flooding addresses and one holding slow
# connections, against the production limits (only the witness is off: the
# runs were recorded ahead, not played as the board watched).
contend() {
  "$board" --port 0 --db "sqlite:$work/contend.sqlite" --dist "$work/dist" --secret-file "$work/secret" \
    --no-witness >"$work/contend.log" 2>&1 &
  local pid=$!
  local port=""
  for _ in $(seq 1 300); do
    port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/contend.log" | grep -o '[0-9]*$' || true)
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/contend.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$port" ] || { echo "bench-board: the server did not start" >&2; kill "$pid"; exit 1; }
  local status=0
  "$load" contend "$port" "$day" "$work/flood.orvr" "$work/honest" 40 || status=$?
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  return "$status"
}

if [ -n "$against" ]; then
  [ "$against" = postgres ] && measure "$ORVALITH_TEST_POSTGRES" PostgreSQL
  exit 0
fi

if [ "$build" = 1 ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target orvalith-board orvalith-sim orvalith-bench-board -j2 >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dist" "$work/runs"
echo '<!doctype html><title>orvalith</title>' >"$work/dist/index.html"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

forge=power=5,health=5,speed=5,magnet=5,greed=5,growth=5,revive=1
echo "recording $runs daily runs of $day (ten minutes each)..."
seq 0 $((runs - 1)) | xargs -P 2 -I{} sh -c \
  "build/tools/sim_cli/orvalith-sim --daily $day --bot kite --forge $forge \
     --max-seconds \$(awk 'BEGIN { print 600 - {} / 4 }') --record $work/runs/{}.orvr >/dev/null"

# The contended server's runs: no Forge upgrades, as daily runs are played.
mkdir -p "$work/honest"
echo "recording $honestRuns ten-second daily runs and a ten-minute one to flood with..."
seq 0 $((honestRuns - 1)) | xargs -P 2 -I{} sh -c \
  "build/tools/sim_cli/orvalith-sim --daily $day --bot kite \
     --max-seconds \$(awk 'BEGIN { print 10 + {} / 8 }') --record $work/honest/{}.orvr >/dev/null"
build/tools/sim_cli/orvalith-sim --daily "$day" --bot kite --max-seconds 600 --record "$work/flood.orvr" >/dev/null

"$load" verify "$work/runs/0.orvr" "$day" 3
"$load" verify "$work/flood.orvr" "$day" 3
measure "sqlite:$work/board.sqlite" SQLite
contend
scripts/with-postgres.sh "$0" --against postgres "$work"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
