#!/usr/bin/env bash
# Fetches and builds what the browser build links: SDL2 (its emscripten video, audio and
# input drivers) and SQLite, both from Debian's source packages, built once into a cache.
# apt-get source reads a private source list in the cache, so the machine's apt setup is
# left as it is and no root is needed. Usage: fetch-deps.sh CACHE_DIR
set -euo pipefail
cache=$(realpath -m "$1")
mkdir -p "$cache"
export NODE_PATH=/usr/share/nodejs

apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
fetch_source() { # package: unpacks its Debian source into $cache/src/<package>-*
    local package=$1
    if compgen -G "$cache/src/$package-[0-9]*/" >/dev/null; then return; fi
    if [ ! -f "$apt_dir/updated" ]; then
        mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
        echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
        echo "deb-src http://deb.debian.org/debian-security bookworm-security main" >>"$apt_dir/sources.list"
        apt-get "${apt_opts[@]}" update -qq
        touch "$apt_dir/updated"
    fi
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get "${apt_opts[@]}" source -qq "$package")
}

# SDL2: a static library of its emscripten drivers, no threads.
if [ ! -f "$cache/sdl2/lib/libSDL2.a" ]; then
    fetch_source libsdl2
    src=$(compgen -G "$cache/src/libsdl2-[0-9]*/" | head -1)
    rm -rf "$cache/sdl2-build"
    emcmake cmake -S "$src" -B "$cache/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$cache/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >"$cache/sdl2-configure.log"
    cmake --build "$cache/sdl2-build" -j4 >"$cache/sdl2-build.log"
    cmake --install "$cache/sdl2-build" >/dev/null
fi

# SQLite: the one-file amalgamation its own build writes, then compiled by the game's build.
if [ ! -f "$cache/sqlite/sqlite3.c" ]; then
    fetch_source sqlite3
    src=$(compgen -G "$cache/src/sqlite3-[0-9]*/" | head -1)
    rm -rf "$cache/sqlite-build"
    mkdir -p "$cache/sqlite-build" "$cache/sqlite"
    (cd "$cache/sqlite-build" && "$src/configure" --disable-tcl >"$cache/sqlite-configure.log" &&
        make -j4 sqlite3.c >"$cache/sqlite-build.log")
    cp "$cache/sqlite-build/sqlite3.c" "$cache/sqlite-build/sqlite3.h" "$cache/sqlite/"
fi
