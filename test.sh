#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
# `./test.sh --sanitize` does the same under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
preset=default
[ "${1:-}" = "--sanitize" ] && preset=sanitize
scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
