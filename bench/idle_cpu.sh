#!/usr/bin/env bash
# CPU used by the game sitting idle on one of its scenes (the machine unless told), in live
# (real-time) play.
#   bench/idle_cpu.sh [build/release/bin/boothill] [seconds] [scene]
# Starts the game on the offscreen driver with a fresh data folder, lets it settle for two
# seconds, then reads the process's user and system time over the next SECONDS (10 by default).
set -euo pipefail
game=${1:-build/release/bin/boothill}
seconds=${2:-10}
scene=${3:-Game}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --scene "$scene" --video-driver offscreen --mute --data-dir "$data" >/dev/null 2>&1 &
pid=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
kill -TERM "$pid"
wait "$pid" || true
hz=$(getconf CLK_TCK)
awk -v used=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle CPU: %.0f ms over %d s, %.2f%% of one core\n", used * 1000 / hz, s, used * 100 / (hz * s) }'
