#!/usr/bin/env bash
# Installs what is missing, builds the release and starts the game from the repository root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release
cmake --build --preset release --target tambrix
exec "$root/build/release/src/game/tambrix" "$@"
