#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target farmstead
if [ $# -eq 0 ]; then
    # There is no window yet: a short headless game that says what it did.
    exec ./build/default/farmstead --headless --seconds 10
fi
exec ./build/default/farmstead "$@"
