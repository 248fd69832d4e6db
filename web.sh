#!/usr/bin/env bash
# The game in a browser: installs the browser build's Debian packages if missing, fetches and
# builds SDL2 and SQLite from Debian's sources once (kept in build/web-deps), builds the page
# into build/web/ and serves it on 127.0.0.1.
#   ./web.sh               build, then serve (PORT=8080 by default) until Ctrl-C
#   ./web.sh --build-only  build only
#   ./web.sh --test        build, then run the browser tests (ctest label web)
set -euo pipefail
cd "$(dirname "$0")"
mode=serve
case "${1:-}" in
    "") ;;
    --build-only) mode=build ;;
    --test) mode=test ;;
    *) echo "usage: ./web.sh [--build-only | --test]" >&2; exit 2 ;;
esac
scripts/deps.sh --web
# Debian's emscripten finds its node modules here; the build's own tools need it too.
export NODE_PATH=/usr/share/nodejs
platform/web/fetch-deps.sh build/web-deps
cmake --preset web >/dev/null
cmake --build --preset web -j4
case $mode in
    build) exit 0 ;;
    test)
        # The browser's summary lines are held to the desktop's, so the desktop game is built too.
        cmake --preset default >/dev/null
        cmake --build --preset default -j4 --target farmstead
        exec ctest --preset web ;;
esac
port=${PORT:-8080}
echo "Farmstead is served at http://127.0.0.1:$port/ (open it in a browser; Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
