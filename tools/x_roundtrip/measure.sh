#!/usr/bin/env bash
# Round trips of another client on an X server of its own (Xvfb): idle, while the game plays on the
# device, and while it plays with --software. The game runs in a folder of its own (its Log.txt stays
# there) on the repository's data.
#
#   bash tools/x_roundtrip/measure.sh [build folder (build/release)] [seconds (10)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
seconds=${2:-10}
game="$build/src/game/tambrix"
meter="$build/tools/x_roundtrip"
# The game's start (window, data, first frames) is over well before this.
start_seconds=5
device_line="Driver:vorna-d3d"

work=$(mktemp -d)
ln -s "$root/resource" "$work/resource"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# Measures while the game runs with the arguments; says how it drew.
measure_game() {
  rm -f "$work/Log.txt"
  (cd "$work" && exec "$game" "$@" >/dev/null 2>&1) &
  local run=$!
  sleep "$start_seconds"
  "$meter" "$seconds"
  kill -TERM "$run"
  wait "$run" || true
  if grep -q "$device_line" "$work/Log.txt"; then echo "  (drew on the device)"; else echo "  (drew in software)"; fi
}

printf 'idle:      '
"$meter" "$seconds"
printf 'device:    '
measure_game
printf 'software:  '
measure_game --software
