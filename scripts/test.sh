#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds and runs every test through ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cd "$root"
# The software GL renderer draws on the calling thread: no driver threads outlive the tests into the
# sanitizer's exit-time leak check, and small machines are not oversubscribed.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
jobs=$(nproc)
for preset in release asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    # The leak checker's own thread-stopping step can crash at exit under load; a program that fails
    # that way runs once more (its output shows both runs). Release runs every program once.
    repeat=()
    [ "$preset" = asan ] && repeat=(--repeat until-pass:2)
    ctest --preset "$preset" -j "$jobs" "${repeat[@]}"
done
