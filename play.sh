#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target farmstead
# With no arguments the game opens its window; `./play.sh --headless --seconds 60` plays without one.
exec ./build/default/farmstead "$@"
