#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, skipping what is there:
# with nothing missing it touches neither apt nor the network. `--web` adds what the browser
# build needs (./web.sh): emscripten, node to run it, and Chromium for its tests.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libglm-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          # the content formatter (scripts/format-content)
          python3
          # the window: SDL2, OpenGL through libepoxy, stb for text and PNGs, the interface font
          libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
          # drawing without a screen (the render tests): a virtual X display and Mesa's software GL
          xvfb xauth libgl1-mesa-dri libglx-mesa0
          # the engine the physics bench measures itself against (bench only; optional there)
          libbullet-dev)
if [ "${1:-}" = "--web" ]; then
    # dpkg-dev unpacks the SDL2 and SQLite sources (apt-get source); tcl writes SQLite's one-file build
    packages+=(emscripten nodejs chromium dpkg-dev tcl xz-utils)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "these Debian packages are missing and there is no sudo: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
