#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds and runs every test through ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cd "$root"
# The software GL renderer draws on the calling thread, so that ctest's parallel programs do not
# oversubscribe small machines.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
jobs=$(nproc)
# A failing program's whole output is long (the engine's log goes with it), and a CI summary may show only
# the start and the end of a run: the lines that say why are repeated last.
run_tests() {
    local preset=$1
    shift
    ctest --preset "$preset" -j "$jobs" "$@" && return 0
    echo "=== why the failing programs of the $preset run failed ==="
    python3 scripts/failure_reasons.py "build/$preset/Testing/Temporary/LastTest.log" || true
    return 1
}
for preset in release asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    run_tests "$preset"
done
# The fuzz targets with libFuzzer (clang): built only, as their seed corpora were replayed above.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target fuzz_targets
# The programs whose cases run worker, sound, reader or lock threads, once each under ThreadSanitizer.
threaded=(core_async core_file core_handle core_lifecycle engine font graphics_load graphics_shader movie platform_audio
          platform_gdi platform_midi platform_os sound)
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target "${threaded[@]/#/test_}"
run_tests tsan -R "^($(IFS='|'; echo "${threaded[*]}"))\$"
